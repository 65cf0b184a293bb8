#pragma once
// The modal dialogs that choose pictures: "Object" (a picture object's picture and kind),
// "Pictures" (a device's Design picture and the pictures it shows in turn when running) and
// "Background" (the scene background from a file or from the pictures that "backs.txt"
// beside the program lists). Each picture sits in a media button or list, which holds one
// use of it while the dialog is open.
#include <wx/odcombo.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "base/files/file_spec.h"
#include "base/text/tstring.h"
#include "uikit/dialog/dialog_base.h"

class CaaMedia;
class CaaMediaButton;
class CaaMediaListBox;
class CaaMediaManager;
class CsvMedia;

// "Object".
class CdgCImage : public CaaDialog {
 public:
  static constexpr const char* kTemplate = "649";
  explicit CdgCImage(wxWindow* parent);
  ~CdgCImage() override;

  bool OnInitDialog() override;
  bool DoDataExchangeEx(bool save) override;
  CaaMediaButton& Picture() { return *m_picture; }

  // Runs the dialog over a picture of the manager and a kind; true on OK with the chosen
  // picture (or none), kind and size-to-fit.
  static bool Choose(CaaMediaManager* manager, CaaMedia*& picture, int32_t& kind,
                     bool& sizeToFit);

  // 1 Image, 2 Note, 3 Art.
  int32_t m_kind = 1;
  int32_t m_sizeToFit = 0;

 private:
  CaaMediaButton* m_picture;
};

// "Pictures".
class CdgCMedia : public CaaDialog {
 public:
  static constexpr const char* kTemplate = "198";
  explicit CdgCMedia(wxWindow* parent);
  ~CdgCMedia() override;

  bool OnInitDialog() override;
  bool DoDataExchangeEx(bool save) override;
  // Picture 0 of the record goes to the design button, pictures 1..n to the list.
  void LoadPictures(const CsvMedia& pictures);
  void StorePictures(CsvMedia& pictures);
  CaaMediaButton& Design() { return *m_design; }
  CaaMediaListBox& Run() { return *m_run; }

  static bool Edit(CsvMedia& pictures);

  int32_t m_animationMode = -1;
  int32_t m_sequenceMode = -1;
  // 1-based among the run pictures.
  int32_t m_start = 0;
  int32_t m_designOnly = 0;
  uint32_t m_duration = 0;

 private:
  // Controls read, then loaded again.
  void Reload();
  CaaMediaButton* m_design;
  CaaMediaListBox* m_run;
};

// The drop-down list of "Background": one entry per listed picture, the picture's name in the
// closed field and its thumbnail in the open list.
class CdgCBackStdComboBox : public wxOwnerDrawnComboBox {
 public:
  CdgCBackStdComboBox();
  ~CdgCBackStdComboBox() override;

  // Takes the place of the dialog's control `id`; false without one.
  bool Attach(wxWindow* dialog, int id);
  // Reads the list file on first use; one entry per picture.
  void Fill();
  // No entry chosen: the closed field asks for one.
  void ClearChoice();
  int GetPictureCount() const { return static_cast<int>(m_files.size()); }
  // The picture file of entry n, or null.
  const CxxFileSpec* FileAt(int n) const;
  const CxxTString* NameAt(int n) const;

  // The lines of a list file that name an existing picture file: the name and the file,
  // relative to the program folder or absolute. A missing file gives nothing.
  static void ReadList(const CxxFileSpec& listFile, std::vector<CxxTString>& names,
                       CxxFileSpecVector& files);

 protected:
  void OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const override;
  void OnDrawBackground(wxDC& dc, const wxRect& rect, int item, int flags) const override {}
  wxCoord OnMeasureItem(size_t item) const override;

 private:
  // Rendered on first use at the width given; null for a file that does not load.
  CaaMedia* Thumbnail(int n, int width) const;

  std::vector<CxxTString> m_names;
  CxxFileSpecVector m_files;
  mutable std::vector<std::unique_ptr<CaaMedia>> m_thumbnails;
  mutable std::vector<bool> m_tried;
};

// "Background".
class CdgCBack : public CaaDialog {
 public:
  static constexpr const char* kTemplate = "196";
  explicit CdgCBack(wxWindow* parent);
  ~CdgCBack() override;

  bool OnInitDialog() override;
  CaaMediaButton& Picture() { return *m_picture; }
  CdgCBackStdComboBox& List() { return *m_list; }

  static bool Choose(CaaMediaManager* manager, CaaMedia*& picture);

 private:
  CaaMediaButton* m_picture;
  CdgCBackStdComboBox* m_list;
};

// A radio group of the template as a number: the index of the checked button in `ids`
// (-1 for none); loading a number outside the group leaves the group as it stands.
void CdgRadioGroup(bool save, wxWindow* dialog, const int* ids, int count, int32_t& value);
void CdgCheckBox(bool save, wxWindow* dialog, int id, int32_t& value);
// A control made to take a template control's place is the dialog's child only once it has:
// one the dialog never attached (it closed before it showed) is deleted here.
void CdgDeleteUnattached(wxWindow* control);
