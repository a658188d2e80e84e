#pragma once

class DataSet;
class GridPane;
class QWidget;

// The parameter rows of the computed wage items, shown where they are set:
// their descriptions and values, with save and cancel only (the rows exist
// from the start and are never added or deleted).
namespace WageParameterPanes {

// glgzjsbf: the months of a work-age step and the money of a step.
GridPane *workAge(DataSet *ds, bool descriptionReadOnly, QWidget *parent);
// kqgzjsbf: the attendance parameters, found by their fixed descriptions.
GridPane *attendance(DataSet *ds, QWidget *parent);

} // namespace WageParameterPanes
