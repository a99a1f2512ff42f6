#pragma once
// The program's main window: a multiple-document frame in which every tool
// opens as a child window, or over which it opens as a modal dialog.

#include <QMainWindow>

#include <memory>

class QMdiArea;
class TClassConfig;

class TDialogHauptfenster : public QMainWindow {
  Q_OBJECT

 public:
  explicit TDialogHauptfenster(QWidget* parent = nullptr);
  ~TDialogHauptfenster() override;

  QMdiArea* MdiArea() const { return mMdiArea; }
  TClassConfig* Config() const { return mConfig.get(); }
  bool IsClosed() const { return mClosed; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void FormCreate();
  void FormDestroy();
  bool FormCloseQuery();

  // The global configuration; freed last, which saves it.
  std::unique_ptr<TClassConfig> mConfig;
  QMdiArea* mMdiArea = nullptr;
  bool mClosed = true;
};
