/*
 * Tests matrix and vector helpers and the eigenvalue and Cholesky routines that work on them.
 * Indices start at 1, and storage must be freed before it can be allocated again. Sizes out of
 * range, mismatched operands and failed convergence are reported by a false return. JacobiEigen
 * leaves its eigenvalues unsorted for SortEigen to order together with the columns of v, and
 * CholeskyDecompose leaves a factor split between a and p that InvertCholeskyFactor then takes.
 */
#include <gtest/gtest.h>

#include "numerics/matrix.h"

#include <cmath>
#include <initializer_list>
#include <vector>

namespace {

// An n×n matrix filled row by row.
Matrix2P Square(int n, std::initializer_list<double> values) {
  Matrix2P m;
  // EXPECT rather than ASSERT: the fatal form returns without a value and so cannot stand in a
  // function that returns a matrix. The list must supply n·n numbers, since the loop reads that
  // many.
  EXPECT_TRUE(AllocMatrix(m, n, n));
  auto it = values.begin();
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) m[i][j] = *it++;
  }
  return m;
}

TEST(Matrix, AllocationLimits) {
  Matrix1P v;
  EXPECT_FALSE(AllocVector(v, 0));
  // 16000 is the largest size accepted; a refused call leaves the vector absent.
  EXPECT_FALSE(AllocVector(v, 16001));
  EXPECT_TRUE(v.IsAbsent());
  ASSERT_TRUE(AllocVector(v, 16000));
  EXPECT_EQ(v[1], 0.0);
  EXPECT_EQ(v[16000], 0.0);
  EXPECT_FALSE(AllocVector(v, 3));  // still allocated
  FreeVector(v, 16000);
  EXPECT_TRUE(v.IsAbsent());
  EXPECT_TRUE(AllocVector(v, 3));

  Matrix2P m;
  EXPECT_FALSE(AllocMatrix(m, 16001, 1));
  EXPECT_FALSE(AllocMatrix(m, 1, 0));
  EXPECT_TRUE(m.IsAbsent());
  ASSERT_TRUE(AllocMatrix(m, 16000, 1));
  EXPECT_EQ(m[16000][1], 0.0);
  EXPECT_FALSE(AllocMatrix(m, 2, 2));
  FreeMatrix(m, 16000, 1);
  EXPECT_TRUE(m.IsAbsent());
  FreeMatrix(m, 16000, 1);  // absent: nothing to do
}

TEST(Matrix, MultiplyAndTranspose) {
  Matrix2P a, b, c, t;
  ASSERT_TRUE(AllocMatrix(a, 2, 3));
  ASSERT_TRUE(AllocMatrix(b, 3, 2));
  ASSERT_TRUE(AllocMatrix(c, 2, 2));
  ASSERT_TRUE(AllocMatrix(t, 3, 2));
  const double av[2][3] = {{1, 2, 3}, {4, 5, 6}};
  const double bv[3][2] = {{7, 8}, {9, 10}, {11, 12}};
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 3; ++j) a[i][j] = av[i - 1][j - 1];
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 2; ++j) b[i][j] = bv[i - 1][j - 1];
  ASSERT_TRUE(MatrixMultiply(c, a, b, 2, 3, 3, 2));
  // Row 1 of a times column 1 of b: 1·7 + 2·9 + 3·11 = 58.
  EXPECT_EQ(c[1][1], 58);
  EXPECT_EQ(c[1][2], 64);
  EXPECT_EQ(c[2][1], 139);
  EXPECT_EQ(c[2][2], 154);

  // A size mismatch or an aliased product is reported, not fatal, and C stays.
  EXPECT_FALSE(MatrixMultiply(c, a, b, 2, 3, 2, 2));
  EXPECT_FALSE(MatrixMultiply(c, c, c, 2, 2, 2, 2));
  Matrix2P absent;
  EXPECT_FALSE(MatrixMultiply(c, a, absent, 2, 3, 3, 2));
  EXPECT_EQ(c[2][2], 154);

  MatrixTranspose(t, a, 2, 3);
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(t[j][i], a[i][j]);
}

TEST(Jacobi, DiagonalMatrixNeedsNoRotation) {
  Matrix2P a = Square(3, {4, 0, 0, 0, -1, 0, 0, 0, 2}), v;
  Matrix1P d;
  ASSERT_TRUE(AllocMatrix(v, 3, 3));
  ASSERT_TRUE(AllocVector(d, 3));
  // Starts at -1 so that the 0 checked below must have been written by the call.
  int nrot = -1;
  ASSERT_TRUE(JacobiEigen(a, 3, d, v, nrot));
  EXPECT_EQ(nrot, 0);
  EXPECT_EQ(d[1], 4);
  EXPECT_EQ(d[2], -1);
  EXPECT_EQ(d[3], 2);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(v[i][j], i == j ? 1.0 : 0.0);
}

TEST(Jacobi, TwoByTwoWorkedExampleThenSort) {
  Matrix2P a = Square(2, {2, 1, 1, 2}), v;
  Matrix1P d;
  ASSERT_TRUE(AllocMatrix(v, 2, 2));
  ASSERT_TRUE(AllocVector(d, 2));
  int nrot = -1;
  ASSERT_TRUE(JacobiEigen(a, 2, d, v, nrot));
  EXPECT_EQ(nrot, 1);
  const double h = 1 / std::sqrt(2.0);
  // One rotation by 45 degrees makes [[2, 1], [1, 2]] diagonal, with 2 - 1 = 1 and 2 + 1 = 3. The
  // eigenvector for 1 is column 1, (h, -h); sorting later moves the columns along with the values.
  EXPECT_DOUBLE_EQ(d[1], 1);
  EXPECT_DOUBLE_EQ(d[2], 3);
  EXPECT_DOUBLE_EQ(v[1][1], h);
  EXPECT_DOUBLE_EQ(v[2][1], -h);
  EXPECT_DOUBLE_EQ(v[1][2], h);
  EXPECT_DOUBLE_EQ(v[2][2], h);
  // The diagonal and lower part of a are left as they were.
  EXPECT_EQ(a[1][1], 2);
  EXPECT_EQ(a[2][1], 1);

  SortEigen(d, v, 2);
  EXPECT_DOUBLE_EQ(d[1], 3);
  EXPECT_DOUBLE_EQ(d[2], 1);
  EXPECT_DOUBLE_EQ(v[1][1], h);
  EXPECT_DOUBLE_EQ(v[2][1], h);
  EXPECT_DOUBLE_EQ(v[2][2], -h);
}

TEST(Jacobi, SymmetricSixBySixDecomposes) {
  const int n = 6;
  // A copy of the input that JacobiEigen is not given, so the eigenpairs can be checked against
  // the original values. The extra row and column allow indices from 1.
  std::vector<std::vector<double>> m(n + 1, std::vector<double>(n + 1));
  for (int i = 1; i <= n; ++i)
    for (int j = i; j <= n; ++j) m[i][j] = m[j][i] = std::sin(i * 7.0 + j * 3.0) * 10 + (i == j ? 5 * i : 0);
  Matrix2P a, v;
  Matrix1P d;
  ASSERT_TRUE(AllocMatrix(a, n, n));
  ASSERT_TRUE(AllocMatrix(v, n, n));
  ASSERT_TRUE(AllocVector(d, n));
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) a[i][j] = m[i][j];
  int nrot = 0;
  ASSERT_TRUE(JacobiEigen(a, n, d, v, nrot));
  EXPECT_GT(nrot, 0);
  SortEigen(d, v, n);
  for (int k = 1; k <= n; ++k) {
    if (k > 1) {
      EXPECT_GE(d[k - 1], d[k]);
    }
    double norm = 0;
    for (int i = 1; i <= n; ++i) {
      double mv = 0;
      for (int j = 1; j <= n; ++j) mv += m[i][j] * v[j][k];
      EXPECT_NEAR(mv, d[k] * v[i][k], 1e-10) << "pair " << k;
      norm += v[i][k] * v[i][k];
    }
    EXPECT_NEAR(norm, 1.0, 1e-12);
  }
}

TEST(Jacobi, NoConvergenceIsReportedNotFatal) {
  // A NaN off the diagonal never becomes 0, so no number of rotations can finish the job.
  Matrix2P a = Square(2, {1, NAN, NAN, 1}), v;
  Matrix1P d;
  ASSERT_TRUE(AllocMatrix(v, 2, 2));
  ASSERT_TRUE(AllocVector(d, 2));
  int nrot = 0;
  EXPECT_FALSE(JacobiEigen(a, 2, d, v, nrot));
}

TEST(Jacobi, SortPutsTheLaterOfEqualLargestFirst) {
  Matrix1P d;
  // Row 1 numbers the columns 1, 2, 3, so after sorting v[1][k] tells which old column stands at
  // k.
  Matrix2P v = Square(3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
  ASSERT_TRUE(AllocVector(d, 3));
  d[1] = 5;
  d[2] = 1;
  d[3] = 5;
  SortEigen(d, v, 3);
  EXPECT_EQ(d[1], 5);
  EXPECT_EQ(d[2], 5);
  EXPECT_EQ(d[3], 1);
  // Column 3 came to the front; the old first column went to position 3 and
  // then, equal to the largest left, swapped forward again.
  EXPECT_EQ(v[1][1], 3);
  EXPECT_EQ(v[1][2], 1);
  EXPECT_EQ(v[1][3], 2);
}

TEST(Cholesky, IdentityZeroAndInverse) {
  Matrix2P id = Square(3, {1, 0, 0, 0, 1, 0, 0, 0, 1});
  Matrix1P p;
  ASSERT_TRUE(AllocVector(p, 3));
  CholeskyDecompose(id, 3, p);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(p[i], 1.0);
    for (int j = 1; j < i; ++j) EXPECT_EQ(id[i][j], 0.0);
  }
  Matrix2P zero = Square(3, {0, 0, 0, 0, 0, 0, 0, 0, 0});
  CholeskyDecompose(zero, 3, p);
  // A pivot of 0 yields 1e-8 instead of a root of 0, which keeps later divisions by p finite.
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(p[i], 1e-8);

  // L·L⁻¹ = I for a positive definite matrix; nothing stays above the diagonal.
  const double s[3][3] = {{4, 2, 0.4}, {2, 5, 1}, {0.4, 1, 3}};
  Matrix2P a = Square(3, {4, 2, 0.4, 2, 5, 1, 0.4, 1, 3});
  CholeskyDecompose(a, 3, p);
  EXPECT_EQ(a[1][2], 2);  // upper part kept
  // p holds the diagonal of the factor and a the part below it: here p = (2, 2, √2.8), with 1, 0.2
  // and 0.4 below. The factor is put together now because InvertCholeskyFactor overwrites a with
  // the inverse, diagonal included.
  double L[4][4] = {};
  for (int i = 1; i <= 3; ++i) {
    L[i][i] = p[i];
    for (int j = 1; j < i; ++j) L[i][j] = a[i][j];
  }
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) {
      double sum = 0;
      for (int k = 1; k <= 3; ++k) sum += L[i][k] * L[j][k];
      EXPECT_NEAR(sum, s[i - 1][j - 1], 1e-12);
    }
  InvertCholeskyFactor(a, 3, p);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) {
      if (j > i) {
        // Inversion clears the upper part, which decomposition had left holding the input.
        EXPECT_EQ(a[i][j], 0.0);
      }
      double sum = 0;
      for (int k = 1; k <= 3; ++k) sum += a[i][k] * L[k][j];
      EXPECT_NEAR(sum, i == j ? 1.0 : 0.0, 1e-12);
    }
}

}  // namespace
