#pragma once
// Data module of the SIM export: the connection to the SIM history database
// and its transaction. Created disconnected; the login connects it where the
// database exists.

#include "platform/db/Db.h"

#include <QObject>

class TDmSIM : public QObject
{
    Q_OBJECT

public:
    explicit TDmSIM(QObject* parent = nullptr) : QObject(parent) {}

    db::Attachment IBDSIM;
    db::Transaction IBTSIM;

    void connect(const db::ConnectParams& params);
    void disconnect();
    bool isConnected() const { return IBDSIM.isConnected(); }
};
