// Creating windows from their stored layout, and the ways that can fail.
#include <QLabel>
#include <QTest>

#include "forms.h"
#include "native.h"

namespace {

// A window class with no layout of its own.
class TForm2 : public TForm {
 public:
  using TForm::TForm;
  const char* ClassName() const override { return "TForm2"; }
};

// Layouts that cannot be read: a handler that is not published, a control
// whose class differs from its field's, two controls of one name.
class TBroken : public TForm {
 public:
  using TForm::TForm;
  TLabel* Caption1 = nullptr;
  void Known(TObject*) {}

 protected:
  const TPublishedTable& Published() const override {
    static constexpr TPublishedField fields[] = {PublishField<&TBroken::Caption1>("Caption1")};
    static constexpr TPublishedMethod methods[] = {PublishMethod<&TBroken::Known>("Known")};
    static constexpr TPublishedTable table{fields, methods};
    return table;
  }
};

#define BROKEN_FORM(Class)                                    \
  class Class : public TBroken {                              \
   public:                                                    \
    using TBroken::TBroken;                                   \
    const char* ClassName() const override { return #Class; } \
  };

BROKEN_FORM(TUnknownHandler)
BROKEN_FORM(TWrongClass)
BROKEN_FORM(TDuplicate)

constexpr TControlResource kUnknownHandler[] = {
    {.Kind = TControlKind::Button, .Name = "Button1", .OnClick = "Missing"}};
constexpr TControlResource kWrongClass[] = {{.Kind = TControlKind::Edit, .Name = "Caption1"}};
constexpr TControlResource kDuplicate[] = {{.Kind = TControlKind::Label, .Name = "Twice"},
                                           {.Kind = TControlKind::Label, .Name = "twice"}};
constexpr TFormResource kLayouts[] = {
    {.Name = "TUNKNOWNHANDLER", .Controls = kUnknownHandler},
    {.Name = "TWRONGCLASS", .Controls = kWrongClass},
    {.Name = "TDUPLICATE", .Controls = kDuplicate},
};
const TFormResourceRegistration registrations[] = {
    TFormResourceRegistration(kLayouts[0]), TFormResourceRegistration(kLayouts[1]),
    TFormResourceRegistration(kLayouts[2])};

template <class T>
QString CreationError(T*& reference) {
  try {
    Application->CreateForm(reference);
  } catch (const Exception& e) {
    return QString::fromStdString(e.Message());
  }
  return {};
}

// The error creating a T gave; the reference must be cleared again.
template <class T>
QString FailedCreation() {
  T* form = nullptr;
  const QString error = CreationError(form);
  if (form != nullptr) return QStringLiteral("created");
  return error;
}

}  // namespace

class LayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { Application->Initialize(); }
  void init() { RequireDerivedFormResource = true; }

  void missingLayoutFailsWhenRequired() {
    TForm2* form = reinterpret_cast<TForm2*>(0x1);
    const QString error = CreationError(form);
    QCOMPARE(error, QStringLiteral("The window class TForm2 has no layout TFORM2"));
    QCOMPARE(form, nullptr);  // cleared again
    QVERIFY(Application->Components().empty());
    QCOMPARE(Application->MainForm(), nullptr);
  }

  void missingLayoutGivesAnEmptyWindowWhenNotRequired() {
    RequireDerivedFormResource = false;
    TForm2* form = nullptr;
    QCOMPARE(CreationError(form), QString());
    QVERIFY(form != nullptr);
    QVERIFY(form->Components().empty());
    QCOMPARE(Application->MainForm(), form);
    delete form;
    QVERIFY(Application->Components().empty());
  }

  void plainWindowNeedsNoLayout() {
    TForm* form = nullptr;
    QCOMPARE(CreationError(form), QString());
    QVERIFY(form != nullptr);
    delete form;
  }

  void unreadableLayouts_data() {
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("error");
    QTest::newRow("handler_not_published")
        << 0 << "The method Missing of Button1 is not published";
    QTest::newRow("control_class_differs_from_field")
        << 1 << "The control Caption1 does not match the class of its field";
    QTest::newRow("two_controls_one_name") << 2 << "A control named twice already exists";
  }

  void unreadableLayouts() {
    QFETCH(int, which);
    QFETCH(QString, error);
    QString got;
    switch (which) {
      case 0: got = FailedCreation<TUnknownHandler>(); break;
      case 1: got = FailedCreation<TWrongClass>(); break;
      case 2: got = FailedCreation<TDuplicate>(); break;
    }
    QCOMPARE(got, error);
    QVERIFY(Application->Components().empty());  // nothing left behind
  }
};

QTEST_MAIN(LayoutTest)
#include "layout_test.moc"
