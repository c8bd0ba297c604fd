#pragma once
// Data module of the SAGRES-PI/PE export: the lists of the courts' codes that
// the registers show (work regimes, bonds, acts and reasons of retirement) and
// a scratch query, on the main transaction handed in by the program.

#include "platform/dataset/Dataset.h"

#include <QHash>
#include <QObject>

class TDMSAGRESPI : public QObject
{
    Q_OBJECT

public:
    explicit TDMSAGRESPI(QObject* parent = nullptr) : QObject(parent) {}

    void createDatasets(db::Transaction& main);
    ds::Dataset& dataset(const QString& name) const;
    bool hasDataset(const QString& name) const { return m_datasets.contains(name); }

private:
    QHash<QString, ds::Dataset*> m_datasets;
};
