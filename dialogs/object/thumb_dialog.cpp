/*
 * Lets the user replace a document's thumbnail and hands back the chosen picture with a flag
 * telling whether it is the user's own. Each of the three sources first reads the typed size, then
 * renders a new picture at that size and passes it to one common step, which joins it to the media
 * manager and shows it. The picture button holds the current picture throughout, so it must be
 * given its manager and starting picture before the dialog runs. The caller's values change only
 * on OK.
 */
#include "dialogs/object/thumb_dialog.h"

#include "dialogs/object/dialog_exchange.h"
#include "dialogs/object/object_templates.h"
#include "dialogs/object/picture_choosers.h"
#include "media/items/media.h"
#include "media/items/media_manager.h"
#include "shell/document/thumb_renderer.h"
#include "uikit/media/media_button.h"

namespace {

enum : int {
  kIdPicture = 1258,
  kIdFromFile = 1259,
  kIdSave = 1260,
  kIdDefault = 1261,
  kIdFromWindow = 1262,
  kIdWidth = 1712,
  kIdHeight = 1713,
};

// A size of 0 or less is the default one.
void DefaultSize(int32_t& width, int32_t& height) {
  if (width < 1) width = CdwThumbRenderer::kDefaultWidth;
  if (height < 1) height = CdwThumbRenderer::kDefaultHeight;
}

}  // namespace

CdgThumb::CdgThumb(wxWindow* parent, CWrenDoc* document)
    : m_document(document), m_picture(new CaaMediaButton) {
  // The templates have to be registered before LoadTemplate looks one up.
  CdgLoadObjectTemplates();
  LoadTemplate(parent, kTemplate);
  m_picture->SetAllowed(true, false);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SetFromFile(); }, kIdFromFile);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SetFromWindow(); }, kIdFromWindow);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SetDefault(); }, kIdDefault);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_picture->SaveAs(); }, kIdSave);
}

CdgThumb::~CdgThumb() { CdgDeleteUnattached(m_picture); }

bool CdgThumb::OnInitDialog() {
  // "Save..." needs a picture; the other buttons always make one.
  const int32_t ids[CaaMediaSlot::kCompanionCount] = {kIdPicture, kIdFromFile, kIdSave, -1, -1};
  m_picture->Attach(this, ids);
  Fit();
  return CaaDialog::OnInitDialog();
}

bool CdgThumb::DoDataExchangeEx(bool save) {
  // Runs before and after the exchange: the first call keeps a size below 1 from being displayed,
  // the second replaces one that was typed, so a typed 0 ends as the default width.
  DefaultSize(m_width, m_height);
  if (!DDX_IntText(save, this, kIdWidth, m_width) || !DDX_IntText(save, this, kIdHeight, m_height))
    return false;
  DefaultSize(m_width, m_height);
  return true;
}

// A null picture, from a rendering that failed or was not made, leaves the shown picture, the flag
// and the fields as they are.
void CdgThumb::Show(CaaMedia* rendered, int32_t userFlag) {
  if (!rendered) return;
  rendered->SetSource(kCaaSourceEmbedded);
  // The picture joins the manager before the button takes it, so that it is already one of the
  // manager's items when shown.
  if (CaaMediaManager* manager = m_picture->GetManager()) manager->Attach(rendered);
  m_picture->SetMedia(rendered);
  m_userThumbnail = userFlag;
  TransferDataToWindow();
}

void CdgThumb::SetFromFile() {
  if (!TransferDataFromWindow()) return;
  CaaMediaManager* manager = m_picture->GetManager();
  // Null stands both for no manager and for no file loaded; past the next check the manager is
  // therefore known to exist.
  CaaMedia* loaded = manager ? manager->AddFromFileDialog(nullptr, this, true, false) : nullptr;
  if (!loaded) return;
  CaaMedia* rendered = nullptr;
  CdwThumbRenderer renderer;
  renderer.RenderMediaToGlobal(rendered, m_width, m_height, loaded);
  // The loaded file was only the source for the rendering and is given back, whether or not that
  // succeeded.
  manager->ReleaseMedia(loaded);
  Show(rendered, 1);
}

void CdgThumb::SetFromWindow() {
  if (!TransferDataFromWindow()) return;
  CaaMedia* rendered = nullptr;
  CdwThumbRenderer renderer;
  renderer.SetDocument(m_document);
  renderer.RenderViewToGlobal(rendered, m_width, m_height);
  Show(rendered, 1);
}

void CdgThumb::SetDefault() {
  if (!TransferDataFromWindow()) return;
  // Cleared before rendering, so that without a document, or when rendering fails, the dialog is
  // left with no picture and the user flag at 0.
  m_picture->ClearMedia();
  m_userThumbnail = 0;
  m_width = CdwThumbRenderer::kDefaultWidth;
  m_height = CdwThumbRenderer::kDefaultHeight;
  // The default size is shown here because Show does not refresh the fields when it gets no
  // picture.
  TransferDataToWindow();
  CaaMedia* rendered = nullptr;
  if (m_document) CdwGetThumbRenderer().RenderSceneToGlobal(*m_document, rendered, m_width, m_height);
  Show(rendered, 0);
}

bool CdgThumb::Edit(CWrenDoc* document, CaaMediaManager* manager, CaaMedia*& picture,
                    bool& userChosen) {
  CdgThumb dialog(nullptr, document);
  dialog.Picture().Init(manager, picture);
  dialog.m_userThumbnail = userChosen ? 1 : 0;
  // Any other way of closing leaves both of the caller's references untouched.
  if (dialog.DoModal() != 1) return false;
  picture = dialog.Picture().GetMedia();
  userChosen = dialog.m_userThumbnail != 0;
  return true;
}
