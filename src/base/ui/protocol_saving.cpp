/*
 * Asks for a target name, joins the protocol lines into one text and writes it in the format used
 * for new files. The lambda given to ChooseNameToWrite completes the extension, so the name that
 * comes back is already the final one.
 */
#include "base/ui/protocol_saving.h"

#include "base/paths.h"
#include "base/text_file_codec.h"
#include "base/text_format.h"
#include "base/text_view_host.h"
#include "base/ui/file_dialog.h"
#include "base/ui/message_box.h"

bool SaveProtocolUnderAName(QWidget* parent, const TTextViewHost& config, const QString& initialFolder,
                            const QStringList& lines, QString* savedName) {
  TFileDialogRequest request;
  request.mMode = TFileDialogRequest::SaveFile;
  request.mTitle = config.DialogText(_DlgConverting_29);
  request.mFilter = config.DialogText(_DlgConverting_30);
  request.mDefaultExtension = config.DialogText(_DlgConverting_31);
  request.mInitialFolder = initialFolder;
  request.mPathMustExist = true;
  const QString extension = request.mDefaultExtension;
  QString name;
  if (!ChooseNameToWrite(
          parent, request, &config, config.SkipOverwriteQuestions(),
          [&extension](const QString& chosen) {
            QString n = chosen;
            AddDefaultFileExt(extension, n);
            return n;
          },
          name))
    return false;
  // The last line ends with a line break like every other.
  const QString text = lines.isEmpty() ? QString() : lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
  // The lines "a" and "b" arrive here as "a\nb\n", while an empty list gives an empty text without
  // a line break.
  if (!WriteTextFile(name, text, kNewTextFileFormat)) {
    ShowErrorBox(&config, QString(), FormatText(config.DialogText(_DlgProgramSettings22), {name}));
    return false;
  }
  // Set only after a successful write, so a caller's previous value survives a cancel or an error.
  if (savedName) *savedName = name;
  return true;
}
