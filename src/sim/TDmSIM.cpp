#include "sim/TDmSIM.h"

#include "data/OwnDatabase.h"

void TDmSIM::connect(const db::ConnectParams& params)
{
    disconnect();
    db::ConnectParams p = params;
    p.noDbTriggers = true;   // a file the installation did not create: none of its triggers run here
    db::Attachment att = db::Attachment::attach(p);
    // Written by the SIM runs, whose table triggers would run: only a SIM database
    // carrying no code this system did not create is kept (data::ForeignCodeDatabase).
    data::requireOwnDatabase(att, data::DatabaseRole::Sim, params.database);
    IBDSIM = std::move(att);
    db::TransactionOptions o;
    o.isolation = db::Isolation::ReadCommittedRecVersion;
    o.wait = false;
    IBTSIM.start(IBDSIM, o);
}

void TDmSIM::disconnect()
{
    if (IBTSIM.isActive())
        IBTSIM.rollback();
    if (IBDSIM.isConnected())
        IBDSIM.detach();
}
