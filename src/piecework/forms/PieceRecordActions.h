#pragma once

class DataSet;
class GridPane;
class QWidget;

// The correct and delete actions shared by the lists of recorded piece work.
namespace PieceRecordActions {

// Opens the correction dialog for the current row's record, then reopens the
// list on that record (or its first row when it is no longer listed).
void correctCurrent(DataSet *ds, QWidget *parent);

// Deletes the selected rows' records after the operator confirms. With
// keepPaid a paid record is not deleted and the employee is named instead.
void deleteSelected(GridPane *pane, bool keepPaid);

} // namespace PieceRecordActions
