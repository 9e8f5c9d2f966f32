// The application object: start, the event loop, error reporting, the end.
#include "application.h"

#include <cstdio>
#include <cstdlib>

#include "message_box_request.h"
#include "message_text.h"
#include "os.h"
#include "peers.h"

namespace {

TApplication theApplication;

// The file name without folder and extension.
std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of(kPathSeparators);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

}  // namespace

TApplication* const Application = &theApplication;

TApplication::TApplication() : TComponent(nullptr) {}

// The windows go while the application is still one, and before the
// connection to the windowing system.
TApplication::~TApplication() {
  mainForm_ = nullptr;
  DestroyComponents();
}

void TApplication::EndProcess(int exitCode) {
  std::fflush(nullptr);
  std::_Exit(exitCode);
}

void TApplication::Initialize() {
  if (toolkit_ != nullptr) return;
  // Read once: the system renames the file's link once it is replaced.
  const std::string program = ExecutablePath();
  programName_ = BaseName(program);
  toolkit_ =
      NewToolkitPeer({.ProgramPath = program,
                      .ReportError = [this](std::exception_ptr error) { HandleException(error); }});
}

TToolkitPeer& TApplication::Toolkit() const {
  if (toolkit_ == nullptr)
    throw Exception("Windows can only be created once the application is initialised");
  return *toolkit_;
}

void TApplication::AddForm(TForm& form, const char* className, bool derived) {
  if (className == nullptr || *className == '\0')
    throw EResNotFound("A window class has no name in its published table");
  form.ReadLayoutOfClass(className, derived);
  if (mainForm_ == nullptr) mainForm_ = &form;
}

void TApplication::FormGone(const TForm& form) {
  if (mainForm_ == &form) mainForm_ = nullptr;
}

void ReportToolkitError(std::exception_ptr error) noexcept {
  Application->HandleException(error);
}

void TApplication::Run() {
  if (mainForm_ != nullptr && !terminated_ && toolkit_ != nullptr) {
    mainForm_->Show();
    toolkit_->RunLoop();
  }
  terminated_ = true;
  mainForm_ = nullptr;
  DestroyComponents();
  toolkit_.reset();
}

void TApplication::ProcessMessages() {
  if (toolkit_ != nullptr) toolkit_->ProcessMessages();
}

void TApplication::Terminate() {
  terminated_ = true;
  if (toolkit_ != nullptr) toolkit_->Quit();
}

std::string TApplication::EffectiveTitle() const {
  return title_.empty() ? programName_ : title_;
}

void TApplication::HandleException(std::exception_ptr error) noexcept {
  if (reporting_) {  // an error while one is being reported
    Halt(0);
    return;
  }
  reporting_ = true;
  TMessageBoxAnswer answer = TMessageBoxAnswer::Ok;
  try {
    // The box must be able to take the mouse.
    if (toolkit_ != nullptr) toolkit_->ReleaseMouseCapture();
    std::string message;
    bool silent = false;
    try {
      std::rethrow_exception(error);
    } catch (const EAbort&) {
      silent = true;
    } catch (const Exception& e) {
      message = e.Message();  // may hold a NUL typed into a box
    } catch (const std::exception& e) {
      message = e.what();
    } catch (...) {
      message = "Unknown error";
    }
    if (!silent && !messagesOff_ && Initialized() && !terminated_)
      answer = ShowMessageBox(ErrorBoxText(std::move(message)), EffectiveTitle(),
                              TMessageBoxStyle::OkCancel | TMessageBoxStyle::IconError);
  } catch (...) {
    // The report itself failed (out of memory, say): the user cannot be
    // asked, so the program ends as on Cancel.
    answer = TMessageBoxAnswer::Cancel;
  }
  reporting_ = false;
  if (answer != TMessageBoxAnswer::Ok) {
    messagesOff_ = true;
    Halt(0);
  }
}

TMessageBoxAnswer TApplication::ShowMessageBox(const std::string& text, const std::string& caption,
                                               TMessageBoxStyle style) {
  const TBoxRequest box = BoxRequestFor(text, caption, style);
  return AnswerOf(box, Toolkit().ShowMessageBox(box));
}
