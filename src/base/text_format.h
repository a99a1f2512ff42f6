#pragma once
// Language texts carry "%s" where a value goes (the class library's Format):
// the values are put in, in order; "%%" gives "%". Missing values leave the
// placeholder empty; surplus values are dropped.

#include <QString>
#include <QStringList>

QString FormatText(const QString& format, const QStringList& values);
