#pragma once
// Data module of the SAGRES exports: the SAGRES-PB database connection, which
// the main form's first activation (state PB) and the configuration save point
// at the configured path, and the datasets of the courts' tables that the
// registers show (Pará's event, post and organ data, the SAGRES-PB posts).

#include "platform/dataset/Dataset.h"
#include "platform/db/Db.h"

#include <QHash>
#include <QObject>

class TdmSagres : public QObject
{
    Q_OBJECT

public:
    explicit TdmSagres(QObject* parent = nullptr);

    db::Attachment IBDSagresPB;
    db::Transaction IBTSagresPB;

    // Closes the connection, points it at `params` and opens it again: without the file's
    // database triggers, in a read-only transaction, and only once the look at what is read
    // of it found no code there (data::sagrespb::BaseSagresRecusada otherwise, disconnected).
    void connectSagresPB(const db::ConnectParams& params);
    void disconnect();
    bool isSagresPBConnected() const { return IBTSagresPB.isActive(); }

    // Makes the datasets over the main database on its transaction (once).
    void createDatasets(db::Transaction& main);
    // A dataset by name (IBQCARGO_SAGRESPA, IBQCargosSagresPB ...); DatasetError when unknown.
    ds::Dataset& dataset(const QString& name) const;
    bool hasDataset(const QString& name) const { return m_datasets.contains(name); }

    // Adds to a dataset over ORGAO_MUN_SAGRESPA the calculated text DESC_NUM (80): the first
    // six characters of NUMERO_ORGAO, "-" and DESCRICAO, the text the organ register shows
    // for a municipal organ. Before the dataset opens.
    static void addDescNum(ds::Dataset& orgaos);

private:
    QHash<QString, ds::Dataset*> m_datasets;
};
