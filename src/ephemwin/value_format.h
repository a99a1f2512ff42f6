#pragma once
// Language texts used as number formats: "%d", "%5.1f", "%-10s", "%.0f" and the
// like, filled in order with integers, floating values and texts. Floating
// values are written with the user's decimal separator.

#include <QString>
#include <QVariant>
#include <initializer_list>

// Each "%[-][0][width][.precision]type" (type d, f, e, g, s; "%%" gives "%")
// takes the next value. A value of another kind is converted: a text shown as
// it is, a number rounded for "%d". A placeholder without a value stays empty.
QString FormatValues(const QString& format, std::initializer_list<QVariant> values);
