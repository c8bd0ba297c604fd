#include "sim/TDmSIM.h"

void TDmSIM::connect(const db::ConnectParams& params)
{
    disconnect();
    db::ConnectParams p = params;
    p.noDbTriggers = true;   // a file the installation did not create: none of its triggers run here
    IBDSIM = db::Attachment::attach(p);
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
