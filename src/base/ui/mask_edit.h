#pragma once
// A line edit with one of the stored edit masks. A click behind what has been
// typed puts the cursor where typing goes on, so a click into the empty right
// part of a field never leaves the cursor behind the last mask position.

#include "base/edit_mask.h"

class QLineEdit;

// Sets the translated mask on the edit (again, when the mask changes).
void SetEditMask(QLineEdit* edit, const TEditMask& mask);
void SetEditMask(QLineEdit* edit, const QString& storedMask);
