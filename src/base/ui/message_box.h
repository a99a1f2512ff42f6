#pragma once
// The program's own message box: a caption, a text, one of four icons and up
// to four buttons; it returns the modal result of the button pressed. Fonts,
// scaling, window icon and the Escape key follow the configuration.

#include "base/string_id.h"

#include <QDialog>
#include <QString>

#include <array>
#include <cstdint>

class QLabel;
class QPushButton;
class TDialogEnvironment;

enum TTaliskorButton : uint8_t {
  tkbNoButton = 0,
  tkbYes = 1,
  tkbNo = 2,
  tkbOK = 3,
  tkbCancel = 4,
  tkbAll = 5,
  tkbNoToAll = 6,
  tkbYesToAll = 7
};

enum TTaliskorIkon : uint8_t { tkiNoIkon = 0, tkiInformation = 1, tkiWarning = 2, tkiError = 3, tkiConfirmation = 4 };

// Modal results.
constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;
constexpr int mrYes = 6;
constexpr int mrNo = 7;
constexpr int mrAll = 12;
constexpr int mrNoToAll = 13;
constexpr int mrYesToAll = 14;

// The modal result of a button kind (0 for tkbNoButton).
int ModalResultOf(TTaliskorButton button);

class TDialogMessageBox : public QDialog {
  Q_OBJECT

 public:
  // config may be null: then the global configuration serves, or defaults
  // while none exists. Buttons in use come first; no button at all shows OK.
  TDialogMessageBox(const TDialogEnvironment* config, const QString& captionStr, const QString& messageStr,
                    TTaliskorButton button1, TTaliskorButton button2, TTaliskorButton button3, TTaliskorButton button4,
                    TTaliskorButton defaultButton, TTaliskorIkon ikon);

  QPushButton* Button(int index) const { return mButtons.at(size_t(index)); }  // 0..3
  TTaliskorButton ButtonKind(int index) const { return mKinds.at(size_t(index)); }
  QLabel* MessageText() const { return mMessageText; }
  QLabel* IconLabel() const { return mIcon; }
  TTaliskorIkon Ikon() const { return mIkon; }
  // What Escape (when the configuration allows it) and the close button answer.
  int CloseResult() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 public slots:
  void reject() override;

 private:
  void CreateControls();
  void ApplyFontsAndIcon();
  void ShowIcon(TTaliskorIkon ikon);
  void FitToText(const QString& messageStr);
  int SetUpButtons(std::array<TTaliskorButton, 4> kinds);
  void PlaceButtons(int count);
  void MarkDefaultButton();
  void CentreOnMainWindow();

  const TDialogEnvironment* mConfig;
  QLabel* mMessageLabel = nullptr;
  QLabel* mMessageText = nullptr;
  QLabel* mIcon = nullptr;
  std::array<QPushButton*, 4> mButtons{};
  std::array<TTaliskorButton, 4> mKinds{};
  TTaliskorButton mDefaultButton = tkbNoButton;
  TTaliskorIkon mIkon = tkiNoIkon;
};

// The text of id in the environment's language; English without one.
QString TextOf(const TDialogEnvironment* config, TStringID id);

// The question whether the existing file fileName may be replaced; an "&" in
// the name is shown as it stands, not taken for an accelerator mark.
QString OverwriteQuestion(const TDialogEnvironment* config, const QString& fileName);

int ShowInformationBox(const TDialogEnvironment* config, const QString& captionStr, const QString& messageStr);
int ShowErrorBox(const TDialogEnvironment* config, const QString& captionStr, const QString& messageStr);
int ShowWarningBox(const TDialogEnvironment* config, const QString& captionStr, const QString& messageStr);
int AskYesNoWarning(const TDialogEnvironment* config, const QString& captionStr, const QString& messageStr,
                    TTaliskorButton defaultButton);
int AskYesNo(const TDialogEnvironment* config, const QString& captionStr, const QString& messageStr,
             TTaliskorButton defaultButton);
int AskYesNoCancel(const TDialogEnvironment* config, const QString& captionStr, const QString& messageStr,
                   TTaliskorButton defaultButton);
int AskYesYesToAllNo(const TDialogEnvironment* config, const QString& captionStr, const QString& messageStr,
                     TTaliskorButton defaultButton);
int AskYesYesToAllNoCancel(const TDialogEnvironment* config, const QString& captionStr, const QString& messageStr,
                           TTaliskorButton defaultButton);
