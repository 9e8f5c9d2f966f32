// The window tests' driver on the Qt backend: QTest's events, and the
// message box read from its widget.
#include "driver.h"

#include <QAccessible>
#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "message_box.h"
#include "native.h"

namespace driver {

// The result is false when the window has not become active before Qt's wait times out. Tests call
// this before sending keys, since focus inside a window takes effect only while that window is
// active.
bool ShowAndWait(TForm& form) {
  form.Show();
  return QTest::qWaitForWindowActive(NativeWidget(form.Peer()));
}

void PressKey(TControl& target, Key key, unsigned modifiers) {
  QWidget* widget = NativeWidget(target.Peer());
  // A form as the target means the key goes to the window itself, so whichever control holds the
  // focus gives it up first.
  if (dynamic_cast<TForm*>(&target) != nullptr) {
    if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
  } else {
    widget->setFocus();
  }
  // Starts with no modifiers; each set bit of the mask adds its Qt flag independently, so kShift |
  // kCtrl gives both.
  Qt::KeyboardModifiers qtModifiers;
  if (modifiers & kShift) qtModifiers |= Qt::ShiftModifier;
  if (modifiers & kCtrl) qtModifiers |= Qt::ControlModifier;
  if (modifiers & kAlt) qtModifiers |= Qt::AltModifier;
  if (modifiers & kMeta) qtModifiers |= Qt::MetaModifier;
  Qt::Key qtKey = Qt::Key_Return;
  switch (key) {
    case Key::Return:
      qtKey = Qt::Key_Return;
      break;
    case Key::KeypadEnter:
      qtKey = Qt::Key_Enter;
      qtModifiers |= Qt::KeypadModifier;
      break;
    // The Shift flag set above stays on, so Shift+Tab goes out as Key_Backtab with ShiftModifier.
    case Key::Tab:
      // Qt names Shift+Tab a key of its own.
      qtKey = (modifiers & kShift) ? Qt::Key_Backtab : Qt::Key_Tab;
      break;
    case Key::Escape:
      qtKey = Qt::Key_Escape;
      break;
  }
  // The key is delivered synchronously: if it opens a message box, this call returns only once the
  // box is closed. OnNextMessageBox must therefore be called beforehand.
  QTest::keyClick(widget, qtKey, qtModifiers);
}

void Click(TButton& button) {
  // With no position given, QTest clicks the centre of the widget.
  QTest::mouseClick(NativeWidget(button.Peer()), Qt::LeftButton);
}

void ProcessEvents() {
  QCoreApplication::processEvents();
}

void MinimizeAndRestore(TForm& form) {
  QWidget* window = NativeWidget(form.Peer());
  window->showMinimized();
  // Lets the minimising be handled before the restore is requested.
  QCoreApplication::processEvents();
  window->showNormal();
  window->activateWindow();
  // Where the platform never activates it, the test finds the focus gone.
  if (!QTest::qWaitForWindowActive(window)) qWarning("the window did not come back active");
}

ShownFont FontOf(const TControl& control) {
  // QFontInfo describes the font Qt actually resolved, which can differ from the family requested.
  const QFontInfo info(NativeWidget(control.Peer())->font());
  return {
      .family = info.family().toStdString(),
      .characterHeight = info.pixelSize(),
      .cyrillic = QFontDatabase::writingSystems(info.family()).contains(QFontDatabase::Cyrillic),
      .fixedPitch = info.fixedPitch(),
      .quality = std::nullopt};  // Qt chooses none
}

// A notification: screen readers read it out as it is shown anew.
bool AnnouncesChanges(const TLabel& label) {
  QAccessibleInterface* accessible =
      QAccessible::queryAccessibleInterface(NativeWidget(label.Peer()));
  return accessible != nullptr && accessible->role() == QAccessible::Notification;
}

bool ShownAsDefault(const TButton& button) {
  return NativeWidget<QPushButton>(button.Peer())->isDefault();
}

ShownFrame FrameOf(const TForm& form) {
  const QWidget* window = NativeWidget(form.Peer());
  const Qt::WindowFlags flags = window->windowFlags();
  // A fixed size shows as equal limits; a difference in either dimension counts, so 300x200 to
  // 300x400 is sizeable.
  const bool sizeable = window->minimumSize() != window->maximumSize();
  // Without customising hints the window manager's full title bar.
  if (!(flags & Qt::CustomizeWindowHint)) return {sizeable, true, true, true};
  return {sizeable, flags.testFlag(Qt::WindowSystemMenuHint),
          flags.testFlag(Qt::WindowMinimizeButtonHint),
          flags.testFlag(Qt::WindowMaximizeButtonHint)};
}

namespace {

void Record(QMessageBox& box, ShownBox& seen) {
  seen.caption = box.windowTitle().toStdString();
  seen.text = box.text().toStdString();
  // Labels are appended with their mnemonic marks, as in "&OK", so seen should start out empty.
  for (QAbstractButton* button : box.buttons())
    seen.buttons.push_back(button->text().toStdString());
  // Without a default button, seen.defaultButton keeps its previous value.
  if (box.defaultButton() != nullptr)
    seen.defaultButton = box.defaultButton()->text().toStdString();
  seen.errorIcon = box.icon() == QMessageBox::Critical;
  seen.modal = box.isModal();
}

// Buttons are matched by exact text, mnemonic included; where none matches, nothing is clicked.
void AnswerBox(QMessageBox& box, driver::Answer answer) {
  switch (answer) {
    case Answer::OkButton:
      if (QAbstractButton* ok = ButtonWithText(box, QStringLiteral("&OK"))) ok->click();
      break;
    case Answer::ReturnKey:
      QTest::keyClick(&box, Qt::Key_Return);
      break;
    case Answer::CancelButton:
      if (QAbstractButton* cancel = ButtonWithText(box, QStringLiteral("Cancel"))) cancel->click();
      break;
    case Answer::EscapeKey:
      QTest::keyClick(&box, Qt::Key_Escape);
      break;
    case Answer::CloseButton:
      box.close();
      break;
  }
}

}  // namespace

// Only arms a timer and returns. The lambda copies its arguments because it runs later, but seen
// is a pointer: it must be non-null and outlive the box.
void OnNextMessageBox(driver::Answer answer, ShownBox* seen, std::function<void()> whileUp) {
  ::OnNextMessageBox([=](QMessageBox& box) {
    // Recording and whileUp come before the answer, which closes the box.
    Record(box, *seen);
    if (whileUp) whileUp();
    AnswerBox(box, answer);
  });
}

}  // namespace driver
