#pragma once
// "Thumbnail": the picture stored at the start of the document file for the document
// chooser: from a picture file, from the window, or the scene rendered as at every save.
#include <cstdint>

#include "uikit/dialog/dialog_base.h"

class CaaMedia;
class CaaMediaButton;
class CaaMediaManager;
class CWrenDoc;

class CdgThumb : public CaaDialog {
 public:
  static constexpr const char* kTemplate = "621";
  CdgThumb(wxWindow* parent, CWrenDoc* document);
  ~CdgThumb() override;

  bool OnInitDialog() override;
  bool DoDataExchangeEx(bool save) override;
  CaaMediaButton& Picture() { return *m_picture; }

  // Runs the dialog with the picture (an item of the manager, which the dialog's new
  // pictures join); true on OK with the chosen picture or none and the user flag.
  static bool Edit(CWrenDoc* document, CaaMediaManager* manager, CaaMedia*& picture,
                   bool& userChosen);

  int32_t m_userThumbnail = 0;
  int32_t m_width = 286;
  int32_t m_height = 154;

 private:
  // A rendered picture joins the manager as embedded data and shows in the button.
  void Show(CaaMedia* rendered, int32_t userFlag);
  void SetFromFile();
  void SetFromWindow();
  void SetDefault();

  CWrenDoc* m_document;
  CaaMediaButton* m_picture;
};
