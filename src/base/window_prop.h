#pragma once
// Position, size and state of a window, kept in settings files. Applying it to
// a window is in ui/window_prop_apply.h.

#include "base/serializeable.h"

struct TWindowData {
  int32_t mVersion = 1;
  int32_t mTop = -1;
  int32_t mLeft = -1;
  int32_t mWidth = -1;
  int32_t mHeight = -1;
  int32_t mState = -1;  // 0 normal, 1 minimised, 2 maximised; -1 not set
};

class TClassWindowProp : public TClassSerializeableAbstract {
 public:
  static constexpr int32_t kVersion = 1;

  explicit TClassWindowProp(bool defaultIsMaximumScreenSize);

  void ResetData() override;
  bool ReadData(TBinaryReader& file) override;
  bool WriteData(TBinaryWriter& file) const override;
  bool IsVersionValid(int32_t version) const override { return version == kVersion; }
  // Copies the stored record; the full-screen default stays.
  bool CopyData(const TClassWindowProp& fromConfig);

  TWindowData mData;
  bool mDefaultIsMaximumScreenSize;
};
