#pragma once
// A small entity of Paraíba for the SAGRES-PB export (the entity of SagresDb.h, moved to PB:
// managing unit 100200, grouping by organ and sector, the second sector numbered 002, the
// budget unit and post with their court codes) and an empty court database made from
// fixtures/sagres_pb.sql beside the main database, as the court's program would keep it.

#include "SagresDb.h"

#include "platform/db/ScriptRunner.h"

namespace sagrespbtest {

using sagrestest::exec;

inline void entidadePB(db::Transaction& tx, const QString& caminhoSagres)
{
    sagrestest::entidade(tx, "PB");
    exec(tx, "update PARAMS_SYSTEM set COD_UG_SAGRES = '100200', CAMINHO_SIM = :C, TIPO_AGRUP_SAGRES_PB = '1'",
         {{"C", caminhoSagres}});
    exec(tx, "update UNID_ORC set COD_TCE = '00123'");
    exec(tx, "update CARGOS set TIPO_CARGO_SAGRES = 1");
    exec(tx, "update SETOR set NUM_SETOR = '002' where CODIGO = 2");
}

inline db::ConnectParams parametros(const QString& path)
{
    db::ConnectParams p;
    p.database = path;
    return p;
}

// Creates the court's database at `path` with its six tables.
inline void criarBaseSagres(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    db::Attachment att = db::Attachment::create(parametros(path));
    QFile f(QStringLiteral(ZZ_SOURCE_DIR "/tests/courts/fixtures/sagres_pb.sql"));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("sagres_pb.sql not found");
    db::ScriptRunner(att).run(QString::fromUtf8(f.readAll()));
    att.detach();
}

// Runs statements on the court's database, as its own program would (committed).
inline void naBaseSagres(const QString& path, const std::function<void(db::Transaction&)>& f)
{
    db::ConnectParams p = parametros(path);
    p.noDbTriggers = true;
    db::Attachment att = db::Attachment::attach(p);
    {
        db::Transaction tx(att);
        f(tx);
        tx.commit();
    }
    att.detach();
}

} // namespace sagrespbtest
