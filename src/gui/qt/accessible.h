#pragma once

#include <QLabel>
#include <QLineEdit>

// What screen readers are told of the program's windows and controls where
// Qt's own accessible interfaces tell them too little or wrongly: the window
// is a frame named by its title, a label whose captions are news is a
// notification shown anew with each of them, and a box hands out its text in
// one run. The widgets below are what the backend makes; every other widget
// keeps Qt's interface.
namespace qt {

// A label that may tell screen readers of each caption set (announceChanges).
class Label final : public QLabel {
 public:
  using QLabel::QLabel;
  bool AnnounceChanges() const { return announceChanges_; }
  void SetAnnounceChanges(bool announce);
  // Has screen readers read out the caption, if the label announces changes.
  void Announce();

 private:
  bool announceChanges_ = false;
};

// A single-line box.
class LineEdit final : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;
};

// Makes the interfaces above; once, after the QApplication is made.
void InstallAccessibleFactory();

}  // namespace qt
