/*
 * Holds the interface layer's message ids with their English texts and hands out the whole table
 * as one read-only view. The table is a compile-time constant, so it can be read at any moment
 * without set-up. Finding a row by its id is left to whoever takes the span.
 */
#include "boards/drivers/interface_messages.h"

namespace {

// Ids ascend with gaps, for example 10141 is followed by 10148, so an id cannot be turned into an
// index by subtraction. Only 10150 has a %s, which needs one string filled in before the text is
// shown.
constexpr CqtaMessageText kTexts[] = {
    {10100, u"Drivers"},
    {10137, u"Could not read the timespan list."},
    {10138, u"Could not read the timespan list. The standard list will be used instead."},
    {10139, u"Could not read the interface sensors list."},
    {10140, u"Could not read the interface inputs."},
    {10141, u"Could not identify the connected sensors."},
    {10148, u"Could not set the interface inputs."},
    {10149, u"Could not set the interface calibration."},
    {10150, u"The driver for '%s' is not installed."},
    {10151, u"Input sensors do not match set-up file."},
    {10152, u"Input units do not match set-up file."},
    {10157, u"Not enough memory"},
    {10158, u"Sorry! Could not link to the interface."},
    {10159, u"The link to the interface has been lost."},
    {10177, u"There are no remote files available"},
    {10178, u"The remote file is not available"},
    {10179, u"Remote files cannot be read while the interface is logging"},
    {10180, u"Cannot understand the remote file"},
    {10181, u"There is no data in the remote file"},
    {10182, u"The remote file data has been overwritten"},
    {10183, u"There are no known sensors in the remote file"},
    {10184, u"Information for sensor not found"},
    {10185, u"Not supported"},
    {10186, u"The remote file could not be downloaded"},
    {10187,
     u"Unable to create a valid start time from the logger clock. Time condition cannot "
     u"be used."},
    {10188, u"The start condition trigger input must be logged."},
    {10189, u"This logger does not support remote or fast logging."},
    {10190, u"No sensors selected."},
    {10191, u"The timespan is too fast with the selected number of sensors."},
    {10192,
     u"The logger reports that a parameter in the logging regime is not supported. For "
     u"example, the timespan may be too fast with the selected number of sensors."},
    {10193,
     u"The logger reports that its memory is full, which may mean that the memory is "
     u"full or that the logger is logging or that a parameter in the logging regime is "
     u"not supported."},
    {10194, u"The timespan is not suitable for remote logging."},
};

}  // namespace

// The span points into the static array, so it stays valid for the whole run and nothing is to be
// freed. Its length comes from the array type, so a new row needs no count changed.
std::span<const CqtaMessageText> CqtaInterfaceMessages() {
  return kTexts;
}
