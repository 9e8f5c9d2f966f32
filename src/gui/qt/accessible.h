#pragma once

#include <QLabel>

// What screen readers are told of the program's windows and controls where
// Qt's own accessible interfaces tell them too little: a label whose
// captions are news is a notification shown anew with each of them. The
// widgets below are what the backend makes; every other widget keeps Qt's
// interface.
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

// Makes the interfaces above; once, after the QApplication is made.
void InstallAccessibleFactory();

}  // namespace qt
