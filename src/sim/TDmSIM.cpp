#include "sim/TDmSIM.h"

void TDmSIM::connect(const db::ConnectParams& params)
{
    disconnect();
    IBDSIM = db::Attachment::attach(params);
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
