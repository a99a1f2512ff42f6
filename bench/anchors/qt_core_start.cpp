// The start anchor of the batch question: a Qt Core program that starts and exits.
#include <QCoreApplication>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  return 0;
}
