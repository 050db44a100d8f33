/*
 * Keeps a flat list of texts, each with an integer value and an optional key, and replaces all of
 * them at once in Reset. The combo boxes' type-ahead calls match, which finds a prefix in either
 * the text or the key.
 */
#include "ui/dialogs/place_list_model.h"

#include <algorithm>

namespace horavel {

void PlaceListModel::Reset(std::vector<QString> texts, std::vector<int> values, std::vector<QString> keys) {
  beginResetModel();
  texts_ = std::move(texts);
  values_ = std::move(values);
  // Values and keys are padded (-1, empty) or cut to the number of texts, so every row has all
  // three.
  values_.resize(texts_.size(), -1);
  keys_ = std::move(keys);
  keys_.resize(texts_.size());
  endResetModel();
}

int PlaceListModel::ValueAt(int row) const {
  return row >= 0 && row < static_cast<int>(values_.size()) ? values_[row] : -1;
}

int PlaceListModel::RowOf(int value) const {
  const auto it = std::find(values_.begin(), values_.end(), value);
  return it == values_.end() ? -1 : static_cast<int>(it - values_.begin());
}

int PlaceListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(texts_.size());
}

QVariant PlaceListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= static_cast<int>(texts_.size())) return {};
  if (role == Qt::DisplayRole || role == Qt::EditRole) return texts_[index.row()];
  if (role == Qt::UserRole) return values_[index.row()];
  return {};
}

QModelIndexList PlaceListModel::match(const QModelIndex& start, int role, const QVariant& value, int hits,
                                      Qt::MatchFlags flags) const {
  const Qt::MatchFlags how = flags & Qt::MatchTypeMask;
  // Only a prefix search on the display text from a valid row is handled here; any other search
  // goes to the base model.
  if (role != Qt::DisplayRole || how != Qt::MatchStartsWith || !start.isValid())
    return QAbstractListModel::match(start, role, value, hits, flags);
  const QString text = value.toString();
  const Qt::CaseSensitivity cs = flags & Qt::MatchCaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
  const int count = rowCount();
  QModelIndexList found;
  // Without MatchWrap the scan runs from start to the last row; with it, it visits each row once
  // in a circle, so 5 rows from row 3 give 3, 4, 0, 1, 2. A negative hits finds all.
  const int last = flags & Qt::MatchWrap ? count : count - start.row();
  for (int i = 0; i < last && (hits < 0 || found.size() < hits); ++i) {
    const int row = (start.row() + i) % count;
    if (texts_[row].startsWith(text, cs) || (!keys_[row].isEmpty() && keys_[row].startsWith(text, cs)))
      found.append(index(row));
  }
  return found;
}

}  // namespace horavel
