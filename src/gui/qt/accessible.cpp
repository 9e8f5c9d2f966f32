// The accessible interfaces of the program's window, its announcing labels
// and its boxes.
#include "accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QVariant>

namespace qt {
namespace {

// A top-level window: Qt's own interface of a plain widget is a filler,
// which screen readers do not take for a window and whose title they never
// read.
class WindowAccessible final : public QAccessibleWidget {
 public:
  explicit WindowAccessible(QWidget* window) : QAccessibleWidget(window, QAccessible::Window) {}
};

// A label whose captions are news: a notification, named by its caption.
// Screen readers read a notification out when it is shown, which is what
// Label::Announce tells them of; they pass over a label's changed name.
class AnnouncingLabelAccessible final : public QAccessibleWidget {
 public:
  explicit AnnouncingLabelAccessible(QLabel* label)
      : QAccessibleWidget(label, QAccessible::Notification) {}
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
      return static_cast<QLabel*>(widget())->text();
    return QAccessibleWidget::text(t);
  }
};

// A box, with its text and caret as Qt's own line edit interface has them,
// but for the text's attributes: Qt's answers an empty run at each offset,
// and screen readers that join the runs into the text read it without its
// last character. The box's text has one run, without attributes.
class LineEditAccessible final : public QAccessibleWidget,
                                 public QAccessibleTextInterface,
                                 public QAccessibleEditableTextInterface {
 public:
  explicit LineEditAccessible(QLineEdit* edit)
      : QAccessibleWidget(edit, QAccessible::EditableText) {
    addControllingSignal(QStringLiteral("textChanged(const QString&)"));
    addControllingSignal(QStringLiteral("returnPressed()"));
  }

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (t == QAccessible::EditableTextInterface)
      return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    if (Edit()->isReadOnly())
      state.readOnly = true;
    else
      state.editable = true;
    if (Edit()->echoMode() != QLineEdit::Normal) state.passwordEdit = true;
    state.selectableText = true;
    return state;
  }

  QString text(QAccessible::Text t) const override {
    QString str;
    if (t == QAccessible::Value) str = Shown();
    if (str.isEmpty()) str = QAccessibleWidget::text(t);
    if (str.isEmpty() && t == QAccessible::Description) str = Edit()->placeholderText();
    return str;
  }
  void setText(QAccessible::Text t, const QString& text) override {
    if (t != QAccessible::Value) {
      QAccessibleWidget::setText(t, text);
      return;
    }
    Edit()->setText(text);
  }

  // --- text ---
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || !Edit()->hasSelectedText()) return;
    *startOffset = Edit()->selectionStart();
    *endOffset = *startOffset + static_cast<int>(Edit()->selectedText().size());
  }
  int selectionCount() const override { return Edit()->hasSelectedText() ? 1 : 0; }
  void addSelection(int startOffset, int endOffset) override {
    setSelection(0, startOffset, endOffset);
  }
  void removeSelection(int selectionIndex) override {
    if (selectionIndex == 0) Edit()->deselect();
  }
  void setSelection(int selectionIndex, int startOffset, int endOffset) override {
    if (selectionIndex != 0) return;
    Edit()->setSelection(startOffset, endOffset - startOffset);
  }
  int cursorPosition() const override { return Edit()->cursorPosition(); }
  void setCursorPosition(int position) override { Edit()->setCursorPosition(position); }
  QString text(int startOffset, int endOffset) const override {
    if (startOffset > endOffset) return QString();
    return Shown().mid(startOffset, endOffset - startOffset);
  }
  int characterCount() const override { return static_cast<int>(Edit()->text().size()); }
  QRect characterRect(int offset) const override {
    const QString shown = Shown();
    if (offset < 0 || offset >= shown.size()) return QRect();
    // The caret's place shows where the text is scrolled to; a character
    // is that far from the caret as the text between them is wide.
    const QFontMetrics metrics(Edit()->font());
    const QRect caret = Edit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const int caretAt = Edit()->cursorPosition();
    const int x = caret.x() + metrics.horizontalAdvance(shown.left(offset)) -
                  metrics.horizontalAdvance(shown.left(caretAt));
    const QRect r(x, caret.y(), metrics.horizontalAdvance(shown.mid(offset, 1)), caret.height());
    return QRect(Edit()->mapToGlobal(r.topLeft()), r.size());
  }
  int offsetAtPoint(const QPoint& point) const override {
    return Edit()->cursorPositionAt(Edit()->mapFromGlobal(point));
  }
  void scrollToSubstring(int startIndex, int /*endIndex*/) override {
    Edit()->setCursorPosition(startIndex);
  }
  QString attributes(int offset, int* startOffset, int* endOffset) const override {
    const int count = characterCount();
    if (offset < 0 || offset > count) {
      *startOffset = *endOffset = -1;
      return QString();
    }
    *startOffset = 0;
    *endOffset = count;
    return QString();
  }

  // --- editable text ---
  void deleteText(int startOffset, int endOffset) override {
    replaceText(startOffset, endOffset, QString());
  }
  void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
  void replaceText(int startOffset, int endOffset, const QString& text) override {
    QString all = Edit()->text();
    if (startOffset < 0 || startOffset > endOffset || endOffset > all.size()) return;
    all.replace(startOffset, endOffset - startOffset, text);
    Edit()->setText(all);
    Edit()->setCursorPosition(startOffset + static_cast<int>(text.size()));
  }

 private:
  QLineEdit* Edit() const { return static_cast<QLineEdit*>(widget()); }
  // The text as a screen reader may have it: a password's stays hidden.
  QString Shown() const {
    return Edit()->echoMode() == QLineEdit::Normal ? Edit()->text() : Edit()->displayText();
  }
};

// Consulted before Qt's own, for each class of the widget's from its own
// up: the backend's widgets are matched at their Qt class.
QAccessibleInterface* AccessibleFactory(const QString& className, QObject* object) {
  if (!object->isWidgetType()) return nullptr;
  auto* widget = static_cast<QWidget*>(object);
  if (className == QLatin1String("QWidget") && widget->isWindow())
    return new WindowAccessible(widget);
  if (className == QLatin1String("QLabel")) {
    auto* label = dynamic_cast<Label*>(widget);
    if (label != nullptr && label->AnnounceChanges()) return new AnnouncingLabelAccessible(label);
  }
  if (className == QLatin1String("QLineEdit")) {
    if (auto* edit = dynamic_cast<LineEdit*>(widget)) return new LineEditAccessible(edit);
  }
  return nullptr;
}

}  // namespace

void Label::SetAnnounceChanges(bool announce) {
  if (announce == announceChanges_) return;
  announceChanges_ = announce;
  // An interface made already is of the other kind: the next is made anew.
  // Without a screen reader none is made, but where asked for.
  if (!QAccessible::isActive()) return;
  if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(this))
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void Label::Announce() {
  if (!announceChanges_ || text().isEmpty()) return;
  QAccessibleEvent shown(this, QAccessible::ObjectShow);
  QAccessible::updateAccessibility(&shown);
}

void InstallAccessibleFactory() {
  QAccessible::installFactory(AccessibleFactory);
}

}  // namespace qt
