// Stage 7: the month's payrolls by organ, sector and payroll kind (520), rebuilt
// only once the competence is classified and the run does not ask for it blank,
// from the keys 480 read or else from the pay rows; the competence's rows are
// then written to the file.

#include "UIntegracaoEtapas.h"

#include "ArquivosIntegracao.h"

#include "platform/db/Db.h"

namespace integration {

using namespace uintegracao_detalhe;

// Rebuilds the month's rows of INTEGRAFOL520 and writes them to the file, in one transaction
// committed at the end. This overload passes no keys, so the other one takes the payrolls from the
// pay rows; with keys of the same competence it stores those and spares that read. When the
// rebuild is not allowed, the table is left alone and the file is written from what it already
// holds for the month.
bool geraINTEGRAFOL520(const ContextoIntegracao& c, const QString& arquivo, const QString& ano, const QString& mes,
                       bool branco)
{
    return geraINTEGRAFOL520(c, arquivo, ano, mes, branco, nullptr);
}

bool geraINTEGRAFOL520(const ContextoIntegracao& c, const QString& arquivo, const QString& ano, const QString& mes,
                       bool branco, const ChavesEnquadramento* chaves)
{
    // Month first, as DTCOMPFPAG stores it: month 01 of 2024 gives "012024". The keys' competence
    // is year first, "202401", so the two texts are not interchangeable.
    const QString comp = mes + ano;
    try {
        // enquadrada accepts both ENQUADRADA and CONTABILIZADA, so a month already posted is
        // rebuilt too.
        if (!branco && enquadrada(situacao(c, ano, mes))) {
            c.tx().execute(QStringLiteral("delete from INTEGRAFOL520 where EXERCICIO = :ANO and DTCOMPFPAG = :COMP"),
                           {{QStringLiteral("ANO"), ano}, {QStringLiteral("COMP"), comp}});
            // The five matching columns are the whole row, so a payroll that comes twice is stored
            // once.
            db::Query grava(c.tx(), QStringLiteral(
                "update or insert into INTEGRAFOL520 (EXERCICIO, DTCOMPFPAG, CDSECRETA, CDSETOR, TPFOPAGAME) "
                "values (:ANO, :COMP, :SEC, :SETOR, :TP) matching (EXERCICIO, DTCOMPFPAG, CDSECRETA, CDSETOR, TPFOPAGAME)"));
            // Year and competence stay bound from one execution to the next; gravar changes only
            // the other three.
            grava.bind(QStringLiteral("ANO"), ano).bind(QStringLiteral("COMP"), comp);
            const auto gravar = [&](const QString& sec, const QString& setor, const QString& tipo) {
                grava.bind(QStringLiteral("SEC"), sec).bind(QStringLiteral("SETOR"), setor).bind(QStringLiteral("TP"), tipo);
                grava.executeUpdate();
            };
            const QString texto = QStringLiteral("Gerando folhas de pagamento ");
            // Keys that were not read, or that belong to another month, are ignored in favour of
            // the select.
            if (chaves && chaves->lidas && chaves->competencia == ano + mes) {
                int i = 0;
                for (const ChavesEnquadramento::Folha& f : chaves->folhas) {
                    // The total goes as 0, as percorrer sends it for an uncounted read.
                    c.passo(texto, ++i, 0);
                    gravar(f.sec, f.setor, f.tipo);
                }
            } else {
                percorrer(c,
                          // The month's pay rows narrowed to their distinct sector,
                          // payroll type, thirteenth kind and item before the look-ups.
                          QStringLiteral(
                              "select O.NUM_ORGAO, S.NUM_SETOR, TF.ZAD_OVOV_UVUDU from (select CD_SETOR, TIPOFOLHA, "
                              "TIPODECIMO, CD_PROVENTO from FOLHA where ANO_REF = :ANO and MES_REF = :MES "
                              "group by CD_SETOR, TIPOFOLHA, TIPODECIMO, CD_PROVENTO) F, ORGAO O, SETOR S, "
                              "TIPOS_FOLHA TF, PROVENTOS P where F.CD_SETOR = S.CODIGO and S.CD_ORGAO = O.CODIGO "
                              "and P.CODIGO = F.CD_PROVENTO and P.ACUM_LIQUIDO = 'S' and F.TIPOFOLHA = TF.COD_TIPO "
                              "and F.TIPODECIMO = TF.TIPO_DECIMO "
                              "and TF.ZAD_OVOV_UVUDU <> 'XX' group by O.NUM_ORGAO, S.NUM_SETOR, TF.ZAD_OVOV_UVUDU"),
                          {{"ANO", ano}, {"MES", mes}}, texto,
                          [&](const db::Query& q) {
                              gravar(cdSecreta(txt(q, 0)), cdSetor(txt(q, 1)), zeros(txt(q, 2), 2));
                          }, false);
            }
        }
        // Written before the commit, so the file takes in this transaction's new rows, and an
        // exception while writing undoes them.
        gravarRegistro(c.tx(), 520, arquivo, QStringLiteral("DTCOMPFPAG = :COMP"), {{QStringLiteral("COMP"), comp}});
        c.tx().commitRetaining();
        return true;
    } catch (const std::exception&) {
        // No box is shown here; the false result is the caller's only sign of the failure.
        c.tx().rollbackRetaining();
        return false;
    }
}

} // namespace integration
