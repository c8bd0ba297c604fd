#pragma once
// The report data module: the datasets that printed reports read. Each report
// filter puts its own statement (built from the operator's choices, with bound
// parameters) in the dataset and opens it; the names are shared by the reports.

#include "platform/dataset/Dataset.h"

#include <QHash>
#include <QObject>
#include <QStringList>

class TDm;

class TDmRpt : public QObject
{
    Q_OBJECT

public:
    explicit TDmRpt(TDm& dm, QObject* parent = nullptr);

    static const QStringList& datasetNames();
    // rptFolha, IBQRptGeral, RptResFolhaGeral ...; DatasetError when unknown.
    ds::Dataset& dataset(const QString& name) const;

private:
    QHash<QString, ds::Dataset*> m_datasets;
};
