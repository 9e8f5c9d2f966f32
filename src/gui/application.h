#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>

#include "component.h"
#include "form.h"
#include "message_box.h"
#include "toolkit_calls.h"

class TToolkitPeer;

// The one application object: connects to the windowing system, creates the
// windows, runs the event loop and reports errors that escape an event
// handler. It owns the windows; it knows nothing of what they do.
class TApplication : public TComponent {
 public:
  TApplication();
  ~TApplication() override;

  void Initialize();
  template <class T>
  void CreateForm(T*& reference);
  void Run();
  void Terminate();
  // Handles the events that are queued, then returns.
  void ProcessMessages();

  bool Initialized() const { return toolkit_ != nullptr; }
  bool Terminated() const { return terminated_; }
  TForm* MainForm() const { return mainForm_; }
  const std::string& Title() const { return title_; }
  void SetTitle(std::string title) { title_ = std::move(title); }
  // The title, or the executable's file name without folder and extension.
  std::string EffectiveTitle() const;

  // Reports an error that escaped an event handler: the error box, then back
  // to the event loop on OK, or the end of the program on Cancel. It never
  // throws: where the report itself fails, the program ends as on Cancel.
  void HandleException(std::exception_ptr error) noexcept;
  // A modal message box.
  TMessageBoxAnswer ShowMessageBox(const std::string& text, const std::string& caption,
                                   TMessageBoxStyle style);

  // Where the toolkit calls program code: no error may go further.
  template <class F>
  void CallFromToolkit(F&& code) noexcept {
    ::CallFromToolkit(std::forward<F>(code));
  }

  // The connection to the windowing system, for the toolkit's own classes;
  // raises Exception before Initialize.
  TToolkitPeer& Toolkit() const;

  // The program ends through this, at once; tests put their own in.
  std::function<void(int exitCode)> Halt = EndProcess;

 private:
  friend class TForm;
  static void EndProcess(int exitCode);
  // The window is going: it is the main window no longer.
  void FormGone(const TForm& form);
  void AddForm(TForm& form, const char* className, bool derived);

  std::unique_ptr<TToolkitPeer> toolkit_;
  bool terminated_ = false;
  bool reporting_ = false;
  bool messagesOff_ = false;
  std::string title_;
  std::string programName_;  // the executable's, as it was started
  TForm* mainForm_ = nullptr;
};

extern TApplication* const Application;

template <class T>
void TApplication::CreateForm(T*& reference) {
  static_assert(std::is_base_of_v<TForm, T>, "CreateForm makes windows");
  // Its layout is found by the name in its table: an inherited table would
  // find the base class's.
  static_assert(std::is_same_v<decltype(&T::Published), const TPublishedTable& (T::*)() const>,
                "A window class publishes a table of its own, with its name");
  void* memory = ::operator new(sizeof(T));
  // The window's own constructor may use the reference, so it holds the
  // window's address while construction runs; it is cleared again if
  // creation fails.
  reference = static_cast<T*>(memory);
  T* form = nullptr;
  try {
    form = new (memory) T(this);
  } catch (...) {
    reference = nullptr;
    ::operator delete(memory);
    throw;
  }
  // From here on the reference is the constructed window itself.
  reference = form;
  try {
    AddForm(*form, form->Published().ClassName, !std::is_same_v<T, TForm>);
  } catch (...) {
    reference = nullptr;
    delete form;
    throw;
  }
}
