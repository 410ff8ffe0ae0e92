#include "convert_command.h"

#include "phone_job.h"
#include "printable_text.h"

#include <string>

namespace vorla {

namespace {

// The conversion's port for the command line: every status text becomes a line; the button is no one's.
class PrintingConversionPort : public ConversionPort {
public:
    explicit PrintingConversionPort(std::FILE* out) : m_out(out) {}
    void showStatus(const std::string& text) override {
        m_last = text;
        std::fprintf(m_out, "%s\n", PrintableText(text).c_str());
        std::fflush(m_out);
    }
    void setConvertEnabled(bool) override {}
    const std::string& last() const { return m_last; }

private:
    std::FILE* m_out;
    std::string m_last;
};

} // namespace

int RunConvertCommand(const PhoneJobSettings& settings, std::FILE* out) {
    const PhoneFolderCheck check = checkPhoneFolders(settings.inputFolder, settings.outputFolder);
    if (!check.failure.empty()) {
        PrintError(check.failure);
        return 1;
    }
    PhoneJobSettings checked = settings;
    checked.inputFolder = check.inputFolder;
    checked.outputFolder = check.outputFolder;
    PrintingConversionPort port(out);
    RunPhoneConversion(checked, port);
    return port.last().starts_with("图片已转换完毕！") ? 0 : 1;
}

} // namespace vorla
