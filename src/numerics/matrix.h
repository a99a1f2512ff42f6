#pragma once
// Small dense linear algebra indexed from 1: vectors and matrices of doubles,
// product and transpose, the cyclic Jacobi eigenvalue method for symmetric
// matrices, sorting of eigenpairs, a Cholesky decomposition with a floor for
// non-positive pivots and the inversion of its factor.
//
// Neither kind records its size: every routine is given the sizes, each of
// which must lie in 1..kMatrixMaxSize. A variable is either absent or owns its
// storage; the allocation routines refuse a variable that is not absent.

#include <memory>

constexpr int kMatrixMaxSize = 16000;

// A vector v[1..n]. Move-only owner of its doubles.
class Matrix1P {
 public:
  Matrix1P() = default;
  Matrix1P(std::nullptr_t) {}

  bool IsAbsent() const { return !mData; }
  explicit operator bool() const { return static_cast<bool>(mData); }
  double& operator[](int i) { return mData[static_cast<size_t>(i)]; }
  double operator[](int i) const { return mData[static_cast<size_t>(i)]; }

 private:
  friend bool AllocVector(Matrix1P& v, int n);
  friend void FreeVector(Matrix1P& v, int n);
  std::unique_ptr<double[]> mData;  // slot 0 unused
};

// A matrix m[i][j], row i and column j from 1. Rows are separate blocks.
class Matrix2P {
 public:
  Matrix2P() = default;
  Matrix2P(std::nullptr_t) {}

  bool IsAbsent() const { return !mRows; }
  explicit operator bool() const { return static_cast<bool>(mRows); }
  double* operator[](int i) { return mRows[static_cast<size_t>(i)].get(); }
  const double* operator[](int i) const { return mRows[static_cast<size_t>(i)].get(); }

 private:
  friend bool AllocMatrix(Matrix2P& m, int rows, int cols);
  friend void FreeMatrix(Matrix2P& m, int rows, int cols);
  std::unique_ptr<std::unique_ptr<double[]>[]> mRows;  // row 0 unused; in each row slot 0 unused
};

// n doubles, all 0. False when v is not absent, n lies outside 1..16000 or
// the memory cannot be had.
bool AllocVector(Matrix1P& v, int n);
void FreeVector(Matrix1P& v, int n);
// rows × cols doubles, all 0, with the same refusals; nothing stays allocated on failure.
bool AllocMatrix(Matrix2P& m, int rows, int cols);
void FreeMatrix(Matrix2P& m, int rows, int cols);

// C := A·B. False (C untouched) when colsA differs from rowsB, a size lies
// outside 1..16000, a matrix is absent, or C is A or B.
bool MatrixMultiply(Matrix2P& C, const Matrix2P& A, const Matrix2P& B, int rowsA, int colsA, int rowsB, int colsB);
// D[j][i] := S[i][j].
void MatrixTranspose(Matrix2P& D, const Matrix2P& S, int rows, int cols);

// One plane rotation of the pair m[i][j], m[k][l].
void JacobiRotate(Matrix2P& m, int i, int j, int k, int l, double s, double tau);
// Eigenvalues of the symmetric n×n matrix a into d[1..n], normalised
// eigenvectors into the columns of v, the number of rotations into nrot.
// Reads the diagonal and the upper part of a and destroys the upper part.
// False when the work vectors cannot be had or 50 sweeps leave an off-diagonal
// element that is not exactly 0 (d and v then hold the last sweep's state).
bool JacobiEigen(Matrix2P& a, int n, Matrix1P& d, Matrix2P& v, int& nrot);
// Eigenvalues from the largest down, columns of v with them; among equal
// values the later one comes first.
void SortEigen(Matrix1P& d, Matrix2P& v, int n);
// Cholesky factor of the symmetric matrix a (diagonal and upper part read):
// below the diagonal of a, its diagonal in p. A non-positive pivot sum is
// replaced by 1e-16.
void CholeskyDecompose(Matrix2P& a, int n, Matrix1P& p);
// Replaces the factor left by CholeskyDecompose with its inverse and zeroes
// everything above the diagonal.
void InvertCholeskyFactor(Matrix2P& a, int n, Matrix1P& p);
