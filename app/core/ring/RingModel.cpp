// SPDX-License-Identifier: MIT
#include "ring/RingModel.h"

namespace pippet {

RingModel::RingModel(const QDateTime& now, QObject* parent) : QObject(parent), m_now(now) {}

}  // namespace pippet
