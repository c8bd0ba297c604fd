#include "courts/TdmSagres.h"

void TdmSagres::connectSagresPB(const db::ConnectParams& params)
{
    disconnect();
    IBDSagresPB = db::Attachment::attach(params);
    db::TransactionOptions o;
    o.isolation = db::Isolation::ReadCommittedRecVersion;
    IBTSagresPB.start(IBDSagresPB, o);
}

void TdmSagres::disconnect()
{
    if (IBTSagresPB.isActive())
        IBTSagresPB.rollback();
    if (IBDSagresPB.isConnected())
        IBDSagresPB.detach();
}
