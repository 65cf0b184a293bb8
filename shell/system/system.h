#pragma once
// The document's root object: everything a user builds (options, gallery, scene objects
// and modules, the contents of the three graphic views, notes), the run clock and the run
// state. The document owns the active system; undo snapshots are further, detached
// copies that send no update hints.
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "scene/objects/object_array.h"
#include "shell/parts/connect.h"
#include "shell/parts/content_views.h"
#include "shell/parts/gallery.h"
#include "shell/parts/notes.h"
#include "shell/parts/option_part.h"
#include "shell/system/entity.h"
#include "shell/system/root.h"

class CaaLogicalPalette;
class CaaMedia;
class CcdMedia;
class CscSystemDocument;
class CsdDeviceValue;
class CsmModule;
class CsoObject;
class CsvRoot;
class CxxArchive;

class CscSystem final : public CcdRoot {
 public:
  enum RunMode : int32_t { kDesign = 0, kRun = 1, kCheck = 2, kControl = 3 };
  enum ViewMode : int32_t { kSystemView = 0, kSceneView = 1, kConnectView = 2 };

  CscSystem();
  CscSystem(const CscSystem&) = delete;
  CscSystem& operator=(const CscSystem&) = delete;
  ~CscSystem() override;

  void Serialize(CxxArchive& archive) override;
  void Reset() override;
  void Init() override;
  void AfterLoad() override;
  virtual void CopyFrom(const CscSystem& other);
  // A detached copy with every reference remapped to the copies; none on any failure.
  CscSystem* Clone() const;
  // Files of schema 142 and below: every screen button with its switch flag set becomes a
  // screen switch.
  void UpgradeScreenButtons();

  // State.
  int32_t GetRunMode() const { return m_runMode; }
  bool IsDesignMode() const { return m_runMode == kDesign; }
  bool IsRunMode() const { return m_runMode == kRun; }
  bool IsPaused() const { return m_paused != 0; }
  bool IsRunning() const { return m_running != 0; }
  int32_t GetElapsed() const { return m_elapsed; }
  uint32_t GetTickBase() const { return m_tickBase; }
  bool IsSimulating() const { return m_runMode == kRun && IsRunning() && !IsPaused(); }
  bool IsDesignOrSimulating() const { return IsDesignMode() || IsSimulating(); }
  bool AcceptsUserInput() const;
  void SetRunModeRaw(int32_t mode) { m_runMode = mode; }
  void SetRunningRaw(int32_t running) { m_running = running; }
  void SetPausedRaw(int32_t paused) { m_paused = paused; }
  int32_t GetViewMode() const { return m_viewMode; }
  void SetViewMode(int32_t mode) { m_viewMode = mode; }
  int32_t GetChangeCause() const { return m_changeCause; }
  void SetChangeCause(int32_t cause) { m_changeCause = cause; }

  // Parts.
  CcdOption& GetOption() { return m_option; }
  CcdGallery& GetGallery() { return m_gallery; }
  CcdEntity& GetEntity() { return m_entity; }
  const CcdEntity& GetEntity() const { return m_entity; }
  CcdSymbol& GetSymbol() { return m_symbol; }
  CcdScene& GetScene() { return m_scene; }
  CcdConnect& GetConnect() { return m_connect; }
  CcdNotes& GetNotes() { return m_notes; }
  // The content view of the current view mode, or none.
  CcdView* GetCurrentView();

  CscSystemDocument* GetDocument() const { return m_document; }
  void SetDocument(CscSystemDocument* document) { m_document = document; }
  // The owning document's media list, or none.
  CcdMedia* GetDocumentPart() const;
  // This system is its document's current one: only then it sends hints and refreshes
  // the device table.
  bool IsActive() const;

  uint8_t GetRevealInputs() const { return m_revealInputs; }
  void SetRevealInputs(uint8_t flag);
  bool HasRadioObjects() const;
  // Through the installed program-image compiler; false without one.
  bool CompileImage(void* output);

  // Run control.
  void Run();
  bool StartRun(bool hardware);
  void Pause();
  void Resume();
  void TogglePause();
  int32_t StopRun();
  void Halt(bool shutDown);
  int32_t SetRunMode(int32_t mode);
  int32_t Step();
  int32_t StepRun();
  int32_t StepCheck();
  int32_t StepControl();
  bool ReadBoard();
  void RestartClock();
  void RebaseClock();
  uint32_t AdvanceClock();
  void RefreshAfterRestore();

  // Registration and insertion.
  void RegisterObject(CsoObject* object);
  void UnregisterObject(CsoObject* object);
  CsoObject* InsertObject(CsoObject* object);
  CsoObject* InsertCopy(const CsoObject* object);
  CsoObject* NewSystemCaption();
  CsoObject* NewSceneCaption();
  CsoObject* CreateObjectByCode(int32_t code);

  // Removal, content and links.
  int32_t RemoveObject(CsoObject* object);
  // Every object of the store and every part its modules hold, as RemoveObject would
  // remove each of them, with the pins given out once at the end.
  void RemoveAllObjects();
  // What RemoveAllObjects removes, each once, added to `objects` and to `seen` (which
  // holds what `objects` held before).
  void CollectAllObjects(std::vector<CsoObject*>& objects,
                         std::unordered_set<const CsoObject*>& seen) const;
  void RefreshModuleContent(CsoObject* module);
  int32_t RefreshAllModules();
  void PurgeDeadObjects();
  void RebuildModuleLinks();
  void NormaliseSwitches();
  void RemapObjects(const CsoObjectArray& oldObjects, const CsoObjectArray& newObjects);
  // The device table again, when this system is active.
  void RefreshDeviceTable();
  // Every LED display's contents let go of objects that are no longer in the store.
  void FixLedReferences();

  // Values set by the user; false when refused in this run mode.
  bool SetObjectValue(CsoObject* object, const CsdDeviceValue& value);
  bool AcceptsValueFor(const CsoObject* object) const;

  // Media.
  bool UsesMedia(const CaaMedia* item) const;
  void ForgetMedia(CaaMedia* item);
  // Adds the colours that the gallery, the scene's background, the board's pictures and
  // every object's visuals draw with to a palette being built.
  void CollectMedia(CaaLogicalPalette& palette);

  // Board notifications.
  void OnBoardChanged();
  void OnBoardChecked();

  // Change notifications.
  void UpdateAllViews(const void* sender, int32_t hint, CsoObject* object);
  void NotifyDocumentValue(int32_t value);
  void NotifyDocument(CsoObject* object, int32_t cause);
  void NotifySelection();
  // Hint 28 carries the visual itself: the views repaint their visual of the same object.
  void NotifyHint28(CsvRoot* visual);
  void NotifyObjectChanged(CsoObject* object);
  void OnBackgroundChanged();
  void OnPictureChanged(CsoObject* object);
  void OnPictureReplaced(CsoObject* object);

  // Views in one call.
  void AddToViews(CsoObject* object);
  void RemoveFromViews(CsoObject* object);
  void PlaceRightOf(CsoObject* object, CsoObject* anchor);
  // The two objects and a placement word to the three views: the second object's
  // visual goes right of the first's (a module's new part object beside the module).
  void NotifyViewsPair(CsoObject* first, CsoObject* second, int32_t value);
  void PlaceBeside(CsoObject* source, CsoObject* copy);
  void ArrangeLinked(CsoObject* object);
  void ClearGroupOfContent(CsoObject* object);
  void ClearGroupOfReferences(CsoObject* object);
  void ClearGroupOfLinks(CsoObject* object);

 private:
  // Hints to the document whether or not this system is active.
  void UpdateAnyViews(int32_t hint, CsoObject* object);
  void MarkModified();
  void DiscardPalette();
  void BoardLost();
  // Empties the slot; the part goes when no module uses it, else this module's flagged
  // link to it when this module no longer does.
  void ReleaseSlot(CsmModule& module, void* slot, CsoObject* part);
  void ReleaseContent(CsoObject* object);
  void CreateMissingContent(CsoObject* module);
  void PlaceContent(CsoObject* module);
  void DropStaleLinks(CsoObject* module);
  void LinkRequiredContent(CsoObject* module);

  CscSystemDocument* m_document = nullptr;
  int32_t m_changeCause = 0;
  CcdOption m_option;
  CcdGallery m_gallery;
  CcdEntity m_entity;
  CcdSymbol m_symbol;
  CcdScene m_scene;
  CcdConnect m_connect;
  int32_t m_runMode = kDesign;
  int32_t m_viewMode = kSystemView;
  int32_t m_paused = 0;
  int32_t m_running = 0;
  uint32_t m_tickBase = 0;
  int32_t m_elapsed = 0;
  CcdNotes m_notes;
  uint8_t m_revealInputs = 0;
  // A run this system started itself; neither archived nor copied.
  bool m_runStarted = false;
  // Inside RemoveAllObjects: unregistering only notes that the pins are to be given out.
  bool m_removingAll = false;
  bool m_pinsOutOfDate = false;
};

// The link layer's program-image compiler, installed at start-up; answers the one
// installed before. Without one CompileImage fails.
using CscImageCompiler = bool (*)(CscSystem& system, void* output);
CscImageCompiler CscSetImageCompiler(CscImageCompiler compiler);
// Whether one is installed (the start-up test asks).
bool CscImageCompilerInstalled();
