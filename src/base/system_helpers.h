#pragma once
// Small stateless helpers shared by nearly every tool: code pages of old DOS
// files, fixed-size character arrays of binary records, signed number texts,
// "." versus the locale's decimal separator, and questions to the system.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

class QThread;

// --- Code pages (ANSI = Windows-1252, OEM = CP850; see platform/codepage.h) ---
QByteArray OemToAnsiStr(const QByteArray& oem);
QByteArray AnsiToOemStr(const QByteArray& ansi);
QByteArray AnsiToLowByteStr(const QByteArray& ansi);
int CharsetFromCodePage();
// The mapping of CharsetFromCodePage for a given code page.
int CharsetForCodePage(int codePage);

// --- Texts ---
bool IsPrintableAscii(const QString& text);
int WideArrayLength(const char16_t* array);
// Fills array[0..highIndex]: the text's characters up to a zero character or
// highIndex characters, then zeros up to and including highIndex.
void StrToFixedWideArray(const QString& text, char16_t* array, int highIndex);
void StrToFixedAnsiArray(const QByteArray& text, char* array, int highIndex);
QString ReplaceLineBreaks(const QString& text);
void TruncateAtText(QString& text, const QString& search);
QString DoubleAmpersands(const QString& text);
double TextToSortValue(const QString& text, int maxLength);

// --- Numbers ---
QString PointToDecimalSeparator(const QString& text);
QString DecimalSeparatorToPoint(const QString& text);
QString TrimToPointDecimal(const QString& text);
QString SignedFloatStrPadded(double value, int width, int decimals, const QString& plusText);
QString SignedFloatStr(double value, int width, int decimals, const QString& plusText);
QString SignedIntStr(int64_t value, int digits);
// Fixed-point text with the locale's decimal separator (the class library's
// Format with %W.Df); width 0 means no field width.
QString FormatFixed(double value, int width, int decimals);
// Removes leading and trailing blanks and control characters.
QString TrimBlanksAndControls(const QString& text);

// --- System ---
int GetProcessorCount();
bool IsVistaOrLater();
bool IsWindows8OrLater();
// Waits until the predicate holds, processing the application's events meanwhile.
void WaitWithMessages(const std::function<bool()>& signalled);
void WaitWithMessages(QThread* thread);
