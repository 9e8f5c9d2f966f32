// The accessible interface of the program's announcing labels.
#include "accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace qt {
namespace {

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

// Consulted before Qt's own, for each class of the widget's from its own
// up: the backend's widgets are matched at their Qt class.
QAccessibleInterface* AccessibleFactory(const QString& className, QObject* object) {
  if (!object->isWidgetType()) return nullptr;
  auto* widget = static_cast<QWidget*>(object);
  if (className == QLatin1String("QLabel")) {
    auto* label = dynamic_cast<Label*>(widget);
    if (label != nullptr && label->AnnounceChanges()) return new AnnouncingLabelAccessible(label);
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
