// The items of a long drop-down list, each a text and the table index it
// carries, replaced in one step: a country's thousands of places fill the
// location dialog's City list at once instead of item by item.
#pragma once

#include <QAbstractListModel>
#include <QString>
#include <vector>

namespace horavel {

class PlaceListModel : public QAbstractListModel {
  Q_OBJECT
 public:
  using QAbstractListModel::QAbstractListModel;

  // Replaces every item; texts and values have the same length.
  void Reset(std::vector<QString> texts, std::vector<int> values);
  void Clear() { Reset({}, {}); }

  // The index the item carries; -1 for a row that is not there.
  int ValueAt(int row) const;
  // The row of the first item carrying value; -1 if none.
  int RowOf(int value) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  // The text for the display and edit roles, the value for Qt::UserRole.
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  std::vector<QString> texts_;
  std::vector<int> values_;
};

}  // namespace horavel
