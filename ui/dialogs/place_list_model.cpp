#include "ui/dialogs/place_list_model.h"

#include <algorithm>

namespace horavel {

void PlaceListModel::Reset(std::vector<QString> texts, std::vector<int> values) {
  beginResetModel();
  texts_ = std::move(texts);
  values_ = std::move(values);
  values_.resize(texts_.size(), -1);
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

}  // namespace horavel
