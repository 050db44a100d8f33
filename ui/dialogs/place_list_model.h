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

  // Replaces every item; texts and values have the same length. keys, when
  // given, holds for each item a second text that typing may also start
  // with (a place's name after its state: "New Y" finds "NY, New York City").
  void Reset(std::vector<QString> texts, std::vector<int> values, std::vector<QString> keys = {});
  void Clear() { Reset({}, {}); }

  // The index the item carries; -1 for a row that is not there.
  int ValueAt(int row) const;
  // The row of the first item carrying value; -1 if none.
  int RowOf(int value) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  // The text for the display and edit roles, the value for Qt::UserRole.
  QVariant data(const QModelIndex& index, int role) const override;
  // Type-ahead in the list: a text that starts an item's text or its key.
  QModelIndexList match(const QModelIndex& start, int role, const QVariant& value, int hits,
                        Qt::MatchFlags flags) const override;

 private:
  std::vector<QString> texts_;
  std::vector<int> values_;
  std::vector<QString> keys_;
};

}  // namespace horavel
