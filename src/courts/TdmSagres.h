#pragma once
// Data module of the SAGRES exports: the SAGRES-PB database connection, which
// the main form's first activation (state PB) and the configuration save point
// at the configured path.

#include "platform/db/Db.h"

#include <QObject>

class TdmSagres : public QObject
{
    Q_OBJECT

public:
    explicit TdmSagres(QObject* parent = nullptr) : QObject(parent) {}

    db::Attachment IBDSagresPB;
    db::Transaction IBTSagresPB;

    // Closes the connection, points it at `params` and opens it again.
    void connectSagresPB(const db::ConnectParams& params);
    void disconnect();
};
