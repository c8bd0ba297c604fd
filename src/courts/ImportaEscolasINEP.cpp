/*
 * Reads the school list twice through one reader: the first pass parses each line just to count it
 * and collect faults, the second rewinds and writes. Both call lerLinha, so what the first
 * accepted the second parses the same way. Schools are written before postings because the
 * postings are made from ESCOLAS_SIOPE itself, new rows included. The transaction is the caller's:
 * work already pending in it is committed or rolled back along with the import. importar adds a
 * layer on top that turns exhausted memory into an ordinary refusal.
 */
#include "courts/ImportaEscolasINEP.h"
#include "platform/system/InputFile.h"

#include "platform/db/Db.h"
#include "platform/system/ProgressPace.h"
#include "platform/textfile/Reader.h"

#include <QHash>

namespace courts::inep {

namespace inep_impl {

void mostrar(const FuncaoGeral::DbCtx& c, const QString& texto, data::MessageSink::Icon icone)
{
    if (c.env.mensagens)
        c.env.mensagens->show(data::kAttentionTitle, texto, icone);
}

} // namespace inep_impl

using namespace inep_impl;

namespace {

ResultadoINEP importarDoArquivo(const FuncaoGeral::DbCtx& c, const QString& caminho, qint64 orgao, bool forcarLotacoes,
                       const Progresso& progresso)
{
    ResultadoINEP r;
    // Returns a copy of r with importado still false. Counters raised before a rollback stay in
    // it, so they stand for written rows only when importado is true.
    auto falhar = [&](const QString& texto) {
        r.erro = texto;
        mostrar(c, texto, data::MessageSink::Icon::Warning);
        return r;
    };
    auto passo = [&](const QString& texto, qint64 n, qint64 m) {
        if (progresso)
            progresso(texto, n, m);
    };

    // First the whole file: every fault named by its line, nothing written while there is one.
    // A file that cannot be read, is no ordinary file or passes its limits says why.
    std::optional<textfile::Reader> leitor;
    textfile::LineErrors erros;
    qint64 linhas = 0;
    try {
        // The reader is built inside the try because opening may already fail, and lives in an
        // optional outside it so that the second pass can rewind it.
        leitor.emplace(caminho, kMaxBytesArquivoINEP);
        for (textfile::Line l; leitor->next(l);) {
            ++linhas;
            // The parsed school is dropped here and parsed again later, so the list is not held in
            // memory. The header gives neither a fault nor a school, yet is counted in linhas.
            const LinhaINEP lida = lerLinha(l.text);
            if (!lida.erro.isEmpty())
                erros.add(l.number, lida.erro);
        }
    } catch (const textfile::Error& e) {
        // Other exceptions, std::bad_alloc among them, are not caught here and go up to importar.
        return falhar(kArquivoInvalido + QLatin1Char('\r') + e.message());
    }
    if (!erros.isEmpty())
        return falhar(QStringLiteral("O arquivo não foi importado; nenhuma escola foi gravada:\r") + erros.text());

    db::Transaction& tx = c.tx;
    try {
        // ("+ 0": sorting the few rows found, rather than walking the whole key index in order for each
        // line.)
        db::Query busca(tx, QStringLiteral("select ID from ESCOLAS_SIOPE where CODIGO = :CODIGO order by ID + 0"));
        db::Query altera(tx, QStringLiteral("update ESCOLAS_SIOPE set CODIGO = :CODIGO, DESCRICAO = :DESCRICAO "
                                            "where ID = :ID"));
        // The generator works outside the transaction: a rollback removes the rows but leaves a
        // gap in the IDs.
        db::Query inclui(tx, QStringLiteral("insert into ESCOLAS_SIOPE (ID, CODIGO, DESCRICAO) values "
                                            "(gen_id(GEN_ESCOLAS_SIOPE_ID, 1), :CODIGO, :DESCRICAO)"));
        leitor->rewind();
        qint64 n = 0;
        passo(QStringLiteral("Importando Escola "), 0, linhas);
        sys::ProgressPace ritmoEscolas(linhas);
        const auto mostrarEscola = [&](qint64 k) { passo(QStringLiteral("Importando Escola "), k, linhas); };
        for (textfile::Line l; leitor->next(l);) {
            const LinhaINEP lida = lerLinha(l.text);
            if (lida.escola) {
                busca.bind(QStringLiteral("CODIGO"), lida.escola->codigo);
                busca.execute();
                // With several rows of one code the lowest ID is taken. The search also sees rows
                // inserted earlier in this transaction, so a code repeated in the file, say
                // 12345678 with name A and then B, is inserted once, then updated to B, and adds
                // one to each counter.
                const bool achou = busca.next();
                // The ID is fetched before close, which gives up the current row; the statement is
                // executed again for the next line.
                const db::Value id = achou ? busca.value(0) : db::Value();
                busca.close();
                if (achou) {
                    altera.bind(QStringLiteral("CODIGO"), lida.escola->codigo)
                        .bind(QStringLiteral("DESCRICAO"), lida.escola->descricao)
                        .bind(QStringLiteral("ID"), id);
                    altera.executeUpdate();
                    ++r.escolasAlteradas;
                } else {
                    inclui.bind(QStringLiteral("CODIGO"), lida.escola->codigo)
                        .bind(QStringLiteral("DESCRICAO"), lida.escola->descricao);
                    inclui.executeUpdate();
                    ++r.escolasIncluidas;
                }
            }
            ritmoEscolas.step(++n, mostrarEscola);
        }
        ritmoEscolas.finish(mostrarEscola);

        // Postings: every school of the register, when asked for or when there is none yet.
        qint64 lotacoes = 0;
        {
            // The blank "none" posting (code 0) that every database ships is no posting.
            db::Query q(tx, QStringLiteral("select count(*) from LOTACAO where CODIGO <> 0"));
            q.execute();
            if (q.next())
                lotacoes = q.value(0).toInt();
        }
        // The count covers the postings of all organs, so one posting in another organ is enough
        // to skip this step unless it is forced.
        if (forcarLotacoes || lotacoes == 0) {
            qint64 escolas = 0;
            {
                db::Query q(tx, QStringLiteral("select count(*) from ESCOLAS_SIOPE"));
                q.execute();
                if (q.next())
                    escolas = q.value(0).toInt();
            }
            db::Query lista(tx, QStringLiteral("select ID, DESCRICAO from ESCOLAS_SIOPE order by ID"));
            // The organ's posting of each school (the first by code), read once: each school is
            // met once below, and what is written for one school changes no other school's posting.
            QHash<qint64, db::Value> postoDaEscola;
            {
                db::Query q(tx, QStringLiteral("select ESCOLA_SIOPE_ID, min(CODIGO) from LOTACAO where CD_ORGAO = "
                                               ":ORGAO and ESCOLA_SIOPE_ID is not null group by ESCOLA_SIOPE_ID"));
                q.bind(QStringLiteral("ORGAO"), orgao);
                q.execute();
                while (q.next())
                    postoDaEscola.insert(q.value(0).toInt(), q.value(1));
            }
            // Besides the link, an update puts the name, DISTRITO and INFTCM back to the import's
            // values, whatever the posting held before.
            db::Query alteraLot(tx, QStringLiteral("update LOTACAO set NOME = :NOME, DISTRITO = 0, INFTCM = 'S', "
                                                   "CD_ORGAO = :ORGAO, ESCOLA_SIOPE_ID = :ESCOLA where CODIGO = :CODIGO"));
            db::Query incluiLot(tx, QStringLiteral("insert into LOTACAO (CODIGO, NOME, DISTRITO, INFTCM, CD_ORGAO, "
                                                   "ESCOLA_SIOPE_ID) values (gen_id(GEN_LOTACAO_ID, 1), :NOME, 0, 'S', "
                                                   ":ORGAO, :ESCOLA)"));
            lista.execute();
            sys::ProgressPace ritmoLotacoes(escolas);
            const auto mostrarLotacao = [&](qint64 k) { passo(QStringLiteral("Associando Lotações "), k, escolas); };
            qint64 k = 0;
            while (lista.next()) {
                const db::Value escola = lista.value(0);
                const QString nome = lista.value(1).toString().left(kTamanhoNomeLotacao);
                const auto posto = postoDaEscola.constFind(escola.toInt());
                const bool achou = posto != postoDaEscola.cend();
                const db::Value codigo = achou ? *posto : db::Value();
                // Both statements share NOME, ORGAO and ESCOLA; CODIGO is bound just for the
                // update, as the insert draws it from the generator and has no such parameter.
                db::Query& grava = achou ? alteraLot : incluiLot;
                grava.bind(QStringLiteral("NOME"), nome)
                    .bind(QStringLiteral("ORGAO"), orgao)
                    .bind(QStringLiteral("ESCOLA"), escola);
                if (achou)
                    grava.bind(QStringLiteral("CODIGO"), codigo);
                grava.executeUpdate();
                ++(achou ? r.lotacoesAlteradas : r.lotacoesIncluidas);
                ritmoLotacoes.step(++k, mostrarLotacao);
            }
            ritmoLotacoes.finish(mostrarLotacao);
        }
        // Retaining keeps the transaction open for the caller after the commit. A commit that
        // fails lands in the catch below like any failed statement.
        tx.commitRetaining();
    } catch (const std::exception& e) {
        // A failure of the rollback itself is swallowed so that the operator is told the first
        // error, the cause.
        try {
            tx.rollbackRetaining();
        } catch (const std::exception&) {
            // Nothing of the import was committed either way.
        }
        const db::Error* dbe = dynamic_cast<const db::Error*>(&e);
        return falhar(QStringLiteral("Erro ao importar as escolas; nada foi gravado.\r")
                      + (dbe ? dbe->serverText() : QString::fromUtf8(e.what())));
    }
    r.importado = true;
    if (c.env.mensagens)
        c.env.mensagens->show(data::kAppTitle, kSucesso, data::MessageSink::Icon::Information);
    return r;
}

} // namespace

ResultadoINEP importar(const FuncaoGeral::DbCtx& c, const QString& caminho, qint64 orgao, bool forcarLotacoes,
                       const Progresso& progresso)
{
    // The writing pass rolls back and says so itself; memory that runs out while the file is
    // checked is the file's refusal.
    return sys::refusingOnOutOfMemory(
        caminho, [&] { return importarDoArquivo(c, caminho, orgao, forcarLotacoes, progresso); },
        [&](const QString& m) {
            // A fresh result, since the exception ended importarDoArquivo and its own r with it.
            ResultadoINEP r;
            r.erro = kArquivoInvalido + QLatin1Char('\r') + m;
            mostrar(c, r.erro, data::MessageSink::Icon::Warning);
            return r;
        });
}

} // namespace courts::inep
