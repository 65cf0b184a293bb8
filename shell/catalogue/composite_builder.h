#pragma once
// Composite creation from a catalogue character: '!' a buggy with its left and right
// motor, '>' an OUT port with four output pins, 'B' an IN port with four input pins, any
// other character the one object of its row. The system supplies the insertion into its
// store and views through CcdCompositeTarget; on any failure everything made so far is
// removed again and there is no object.
#include <cstdint>

class CsoObject;

class CcdCompositeTarget {
 public:
  virtual ~CcdCompositeTarget() = default;
  // A new object from the catalogue, not yet inserted; none when it cannot be made.
  virtual CsoObject* CreateFromCatalogue(int32_t code) = 0;
  // Registers the object and adds it to the views; the object, or none on failure (the
  // target has removed it then).
  virtual CsoObject* InsertObject(CsoObject* object) = 0;
  // Takes the object out of the views and the store, and deletes it.
  virtual void RemoveObject(CsoObject* object) = 0;
  // Stacks the visuals linked to the object in symbol and scene.
  virtual void ArrangeLinked(CsoObject* object) {}
  // Moves a group of visuals clear of the rest: the object's first two references
  // (buggy), its link targets (ports) or its content (modules).
  virtual void MoveReferencesClear(CsoObject* object) {}
  virtual void MoveLinkTargetsClear(CsoObject* object) {}
  virtual void MoveContentClear(CsoObject* object) {}
};

// The main new object, or none.
CsoObject* CcdCreateObjectByCode(CcdCompositeTarget& target, int32_t code);
