#pragma once

#include <string>

namespace vorla {

// What CheckFiles needs of the window: the modal box with the caption "提示", the information icon and an OK
// button; it returns when the box is closed. A port whose window is gone throws PortClosed.
class CheckFilesPort {
public:
    virtual ~CheckFilesPort() = default;
    virtual void showMessage(const std::string& text) = 0;
};

// The five lines of the box shown when the TLS library is missing, separated by CR LF.
std::string MissingTlsLibraryText();

// True when the libcurl loaded at run time can speak TLS.
bool LoadedCurlHasTls();

// Checks that https can be used. When it cannot, tells the user through the port and returns true (the work page
// must stay closed); otherwise returns false without showing anything. Runs on the user-interface thread.
bool CheckFiles(CheckFilesPort& port);
// The same with the answer of the TLS check given, for tests.
bool CheckFiles(CheckFilesPort& port, bool tlsAvailable);

} // namespace vorla
