#pragma once

#include "phone_panel.h"

#include <string>

namespace vorla {

// Snapshot of the conversion panel, taken on the user-interface thread when the button is pressed. The job
// works from it alone; changes on the panel while it runs apply to the next job.
struct PhoneJobSettings {
    std::string inputFolder;                               // TagDirLabeledEdit, trimmed (trimPanelText)
    std::string outputFolder;                              // OutLabeledEdit, trimmed (trimPanelText)
    std::string widthText;                                 // PhoneWComboBox, untrimmed
    std::string heightText;                                // PicHeightEdit, untrimmed
    std::string outputExtension = kPhoneEncoderEntries[0]; // ENCODERComboBox
    int quality = kPhoneDefaultQuality;                    // ImageTrackBar, 0 to 100
    bool leaveOutMainAndColour = false;                    // NoSkuCheckBox
    bool clean = true;                                     // AutoDeleteCheckBox
    bool cutAtBlank = false;                               // CutAtBlankCheckBox
};

} // namespace vorla
