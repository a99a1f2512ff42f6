/*
 * Allocates 1-based arrays and runs dense matrix routines directly on them. The eigenvalue path
 * turns a symmetric matrix into eigenvalues and vectors by repeated plane rotations, and SortEigen
 * then reorders both together. The Cholesky path works in place: InvertCholeskyFactor needs the a
 * and p that CholeskyDecompose left. Apart from the allocators and MatrixMultiply's size and
 * absence checks, callers must supply allocated storage of sufficient size.
 */
#include "numerics/matrix.h"

#include <cmath>
#include <new>
#include <utility>

namespace {
bool SizeOk(int n) { return n >= 1 && n <= kMatrixMaxSize; }
}  // namespace

bool AllocVector(Matrix1P& v, int n) {
  if (!v.IsAbsent() || !SizeOk(n)) return false;
  // The extra element makes index n valid, and the trailing () zeroes the block. A failed nothrow
  // allocation leaves v absent.
  v.mData.reset(new (std::nothrow) double[static_cast<size_t>(n) + 1]());
  return !v.IsAbsent();
}

void FreeVector(Matrix1P& v, int /*n*/) { v.mData.reset(); }

bool AllocMatrix(Matrix2P& m, int rows, int cols) {
  if (!m.IsAbsent() || !SizeOk(rows) || !SizeOk(cols)) return false;
  std::unique_ptr<std::unique_ptr<double[]>[]> table(new (std::nothrow)
                                                         std::unique_ptr<double[]>[static_cast<size_t>(rows) + 1]);
  if (!table) return false;
  for (int i = 1; i <= rows; ++i) {
    table[static_cast<size_t>(i)].reset(new (std::nothrow) double[static_cast<size_t>(cols) + 1]());
    if (!table[static_cast<size_t>(i)]) {
      // The rows already allocated go with the table.
      for (int k = i - 1; k >= 1; --k) table[static_cast<size_t>(k)].reset();
      return false;
    }
  }
  // m receives the table only once every row exists, so a failure leaves it absent.
  m.mRows = std::move(table);
  return true;
}

// rows must not exceed the allocated count, since it indexes the table.
void FreeMatrix(Matrix2P& m, int rows, int /*cols*/) {
  if (m.IsAbsent()) return;
  for (int i = rows; i >= 1; --i) m.mRows[static_cast<size_t>(i)].reset();
  m.mRows.reset();
}

bool MatrixMultiply(Matrix2P& C, const Matrix2P& A, const Matrix2P& B, int rowsA, int colsA, int rowsB, int colsB) {
  if (colsA != rowsB || !SizeOk(rowsA) || !SizeOk(colsA) || !SizeOk(colsB)) return false;
  if (C.IsAbsent() || A.IsAbsent() || B.IsAbsent() || &C == &A || &C == &B) return false;
  for (int i = 1; i <= rowsA; ++i) {
    for (int j = 1; j <= colsB; ++j) {
      double sum = 0.0;
      for (int k = 1; k <= colsA; ++k) sum += A[i][k] * B[k][j];
      C[i][j] = sum;
    }
  }
  return true;
}

// D must not be S: writing D[2][1] would destroy a value still to be read.
void MatrixTranspose(Matrix2P& D, const Matrix2P& S, int rows, int cols) {
  for (int i = 1; i <= rows; ++i) {
    for (int j = 1; j <= cols; ++j) D[j][i] = S[i][j];
  }
}

void JacobiRotate(Matrix2P& m, int i, int j, int k, int l, double s, double tau) {
  const double g = m[i][j];
  const double h = m[k][l];
  // With tau = s / (1 + c), this equals c·g - s·h, written as a small correction to g to limit
  // rounding.
  m[i][j] = g - s * (h + g * tau);
  m[k][l] = h + s * (g - h * tau);
}

bool JacobiEigen(Matrix2P& a, int n, Matrix1P& d, Matrix2P& v, int& nrot) {
  Matrix1P b, z;
  if (!AllocVector(b, n) || !AllocVector(z, n)) return false;
  for (int p = 1; p <= n; ++p) {
    for (int q = 1; q <= n; ++q) v[p][q] = 0.0;
    v[p][p] = 1.0;
  }
  for (int p = 1; p <= n; ++p) {
    // b keeps the diagonal from the sweep's start while z sums its changes; rebuilding d from them
    // after each sweep limits accumulated rounding.
    b[p] = d[p] = a[p][p];
    z[p] = 0.0;
  }
  nrot = 0;
  for (int sweep = 1; sweep <= 50; ++sweep) {
    double sm = 0.0;
    for (int p = 1; p <= n - 1; ++p) {
      for (int q = p + 1; q <= n; ++q) sm += std::fabs(a[p][q]);
    }
    if (sm == 0.0) return true;
    // The first three sweeps skip small elements: n = 3 and sm = 0.9 give a threshold of 0.02.
    const double tresh = sweep < 4 ? 0.2 * sm / (static_cast<double>(n) * n) : 0.0;
    for (int p = 1; p <= n - 1; ++p) {
      for (int q = p + 1; q <= n; ++q) {
        const double g = 100.0 * std::fabs(a[p][q]);
        if (sweep > 4 && std::fabs(d[p]) + g == std::fabs(d[p]) && std::fabs(d[q]) + g == std::fabs(d[q])) {
          a[p][q] = 0.0;
        } else if (std::fabs(a[p][q]) > tresh) {
          double h = d[q] - d[p];
          double t;
          // For a huge theta this shortcut avoids squaring it. Equal diagonals never come here,
          // because g is then above 0.
          if (std::fabs(h) + g == std::fabs(h)) {
            t = a[p][q] / h;
          } else {
            const double theta = 0.5 * h / a[p][q];
            // The smaller root keeps the angle within 45 degrees. Diagonals 2, 2 with off-diagonal
            // 1 give t = 1 and eigenvalues 1 and 3.
            t = 1.0 / (std::fabs(theta) + std::sqrt(1.0 + theta * theta));
            if (theta < 0.0) t = -t;
          }
          const double c = 1.0 / std::sqrt(1.0 + t * t);
          const double s = t * c;
          const double tau = s / (1.0 + c);
          h = t * a[p][q];
          z[p] -= h;
          z[q] += h;
          d[p] -= h;
          d[q] += h;
          a[p][q] = 0.0;
          // The three ranges of j keep every access in the upper triangle.
          for (int j = 1; j <= p - 1; ++j) JacobiRotate(a, j, p, j, q, s, tau);
          for (int j = p + 1; j <= q - 1; ++j) JacobiRotate(a, p, j, j, q, s, tau);
          for (int j = q + 1; j <= n; ++j) JacobiRotate(a, p, j, q, j, s, tau);
          for (int j = 1; j <= n; ++j) JacobiRotate(v, j, p, j, q, s, tau);
          ++nrot;
        }
      }
    }
    for (int p = 1; p <= n; ++p) {
      b[p] += z[p];
      d[p] = b[p];
      z[p] = 0.0;
    }
  }
  return false;
}

void SortEigen(Matrix1P& d, Matrix2P& v, int n) {
  for (int i = 1; i <= n - 1; ++i) {
    int k = i;
    double p = d[i];
    for (int j = i + 1; j <= n; ++j) {
      if (d[j] >= p) {
        k = j;
        p = d[j];
      }
    }
    if (k != i) {
      d[k] = d[i];
      d[i] = p;
      for (int j = 1; j <= n; ++j) std::swap(v[j][i], v[j][k]);
    }
  }
}

void CholeskyDecompose(Matrix2P& a, int n, Matrix1P& p) {
  for (int i = 1; i <= n; ++i) {
    for (int j = i; j <= n; ++j) {
      double sum = a[i][j];
      for (int k = i - 1; k >= 1; --k) sum -= a[i][k] * a[j][k];
      if (i == j) {
        // The floor makes p[i] 1e-8, so the divisions by it stay defined.
        if (sum <= 0.0) sum = 1e-16;
        p[i] = std::sqrt(sum);
      } else {
        a[j][i] = sum / p[i];
      }
    }
  }
}

void InvertCholeskyFactor(Matrix2P& a, int n, Matrix1P& p) {
  for (int i = 1; i <= n; ++i) {
    a[i][i] = 1.0 / p[i];
    for (int j = i + 1; j <= n; ++j) {
      double sum = 0.0;
      // Columns right of i still hold the factor, while a[k][i] is already inverse. Factor rows
      // (2), (1, 2) give a[2][1] = -(1 · 0.5) / 2 = -0.25.
      for (int k = i; k <= j - 1; ++k) sum -= a[j][k] * a[k][i];
      a[j][i] = sum / p[j];
    }
  }
  for (int i = 1; i <= n; ++i) {
    for (int j = i + 1; j <= n; ++j) a[i][j] = 0.0;
  }
}
