#pragma once
// The contour of a region as a point list, the area it encloses, and its
// elliptic Fourier descriptors with the points they reconstruct
// (F. P. Kuhl and C. R. Giardina, "Elliptic Fourier features of a closed
// contour", Computer Graphics and Image Processing 18, 1982, 236-258).

#include <cstdint>
#include <vector>

struct FourierPointT {
  double x = 0;
  double y = 0;
};

// One harmonic: the positive (reP, imP) and negative (reN, imN) rotating parts.
struct FourierDescriptorT {
  double reP = 0, imP = 0, reN = 0, imN = 0;
};

class FourierT {
 public:
  static constexpr int32_t kMaxPoints = 4000;
  static constexpr int32_t kMaxDescriptors = 2000;

  // Puts a point at the head of the list (the list runs in reverse order of
  // addition); false when it cannot be stored.
  bool AddPointToList(double x, double y);
  // The points in list order (the last added first).
  std::vector<FourierPointT> GetPunktListe() const;
  int32_t GetAnzahlPunkte() const { return static_cast<int32_t>(mAdded.size()); }
  // Half the sum over consecutive list points p, q of q.y p.x - p.y q.x; the
  // polygon is not closed implicitly. -1 for an empty list.
  double GetUmrandungsFlaeche() const;

  // Descriptors of harmonics 1..Anzahl; bit 0 of FInvarianz normalises size,
  // bit 1 drops the rotation, bit 2 the translation. False for an empty list,
  // descriptors already made, fewer than 2 or more than 4000 points, or a
  // count outside 1..2000.
  bool BerechneFourierDescriptoren(int32_t Anzahl, uint8_t FInvarianz);
  const std::vector<FourierDescriptorT>& GetFourierDescriptoren() const { return mDescriptors; }
  // The contour point at arc length la reconstructed from the descriptors.
  bool BerechneOrtskoordinaten(FourierPointT& point, double la) const;

  double FD_xs = 0, FD_ys = 0, FD_phi = 0, FD_L = 0;
  uint8_t FD_FInvarianz = 0;

 private:
  std::vector<FourierPointT> mAdded;  // in order of addition
  std::vector<FourierDescriptorT> mDescriptors;
};
