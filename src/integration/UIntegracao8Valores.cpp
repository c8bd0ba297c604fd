// Stage 8: the items' values by agent (540): the month's pay rows summed by
// organ, sector, payroll kind, bond, bond type, item and side in the program's
// bounded sort (fed by 500's read when it kept them), each group stored with its
// classification and written as stored. Rebuilt, as 520, only once the
// competence is classified and not asked blank.

#include "UIntegracaoEtapas.h"

#include "ArquivosIntegracao.h"

#include "platform/db/Db.h"
#include "platform/system/ChavesEscritas.h"

#include <QHash>

#include <cstdint>
#include <memory>
#include <optional>

namespace integration {

using namespace uintegracao_detalhe;

bool geraINTEGRAFOL540(const ContextoIntegracao& c, const QString& arquivo, const QString& ano, const QString& mes,
                       bool branco)
{
    return geraINTEGRAFOL540(c, arquivo, ano, mes, branco, nullptr);
}

bool geraINTEGRAFOL540(const ContextoIntegracao& c, const QString& arquivo, const QString& ano, const QString& mes,
                       bool branco, FolhaDoMes* folha)
{
    const QString comp = mes + ano;
    // The records 500 kept for this competence, taken once.
    std::unique_ptr<ValoresDoMes> lidos;
    if (folha) {
        if (folha->valores && folha->valores->competencia == ano + mes)
            lidos.reset(static_cast<ValoresDoMes*>(folha->valores.release()));
        folha->valores.reset();
    }
    try {
        const bool enq = enquadrada(situacao(c, ano, mes));
        if (!branco && enq) {
            c.tx().execute(QStringLiteral("delete from INTEGRAFOL540 where EXERCICIO = :ANO and DTCOMPFPAG = :COMP"),
                           {{QStringLiteral("ANO"), ano}, {QStringLiteral("COMP"), comp}});
            const QHash<QString, QString> c240 = classificacao240(c, ano);
            db::Query grava(c.tx(), QStringLiteral(
                "insert into INTEGRAFOL540 (EXERCICIO, DTCOMPFPAG, CDSECRETA, CDSETOR, TPFOPAGAME, CDMATRICUL, "
                "CDVINCULO, CDITEMREMU, ORIGENQUAD, CLASSIITEM, VLITEMREMU) values (:ANO, :COMP, :SEC, :SETOR, :TP, "
                ":MAT, :VINC, :ITEM, 'C', :CLASSE, :VALOR)"));
            // The file is written as the rows are stored: each stored row, as the
            // table keeps it, goes to the file, and none is read back.
            const LinhasRegistro registro(c.tx(), 540,
                                          {"EXERCICIO", "DTCOMPFPAG", "CDSECRETA", "CDSETOR", "TPFOPAGAME", "CDMATRICUL",
                                           "CDVINCULO", "CDITEMREMU", "ORIGENQUAD", "CLASSIITEM", "VLITEMREMU"});
            // The codes of every sector (with its organ's), payroll type and
            // event's classification, read once from their small tables: the
            // pay rows' read gives each group's sector and payroll type by
            // number, not their texts (the server moves a text of every row
            // at a cost).
            // (Read with 500's read of the pay rows when it kept their records.)
            const bool lidosPor500 = lidos != nullptr;
            std::unique_ptr<ValoresDoMes> valores =
                lidosPor500 ? std::move(lidos) : std::make_unique<ValoresDoMes>(c, ano, mes);
            const CodigosValores540& codigos = valores->codigos;
            // The month's pay rows under each payroll type of their kind sent to
            // the accounting, as the table gives them, each with its sector and
            // payroll type by number (the server moves a text of every row at a
            // cost): the program sorts them by organ, sector, payroll kind, bond,
            // bond type, item and side and sums each group as it comes, so that
            // neither the server nor the program holds the month's rows. A
            // group's sector and payroll type are its greatest numbers: any of
            // them has the group's organ, sector and kind. The event's
            // classification follows from the item (one event per code), so it
            // neither splits nor orders the groups.
            Grupos540& grupos = valores->grupos;
            if (!lidosPor500) {
                db::Query q(c.tx(), QStringLiteral(
                    "select F.CD_SETOR, TF.CODIGO, F.MATRICULA, F.VINCULO, F.CD_PROVENTO, F.TIPOPROV, "
                    "F.VL_TOTAL_PRO, F.VL_TOTAL_DSP from FOLHA F, TIPOS_FOLHA TF "
                    "where (F.TIPODECIMO = TF.TIPO_DECIMO or F.TIPODECIMO = 'R') and F.TIPOFOLHA = TF.COD_TIPO "
                    "and F.ANO_REF = :ANO and F.MES_REF = :MES and TF.ZAD_OVOV_UVUDU <> 'XX'"));
                q.bind(QStringLiteral("ANO"), ano).bind(QStringLiteral("MES"), mes);
                q.execute();
                while (q.next())
                    grupos.acrescentar(q);
            }
            grava.bind(QStringLiteral("ANO"), ano).bind(QStringLiteral("COMP"), comp);
            Grupo540 g;
            // Keys of the rows already stored: the grouping also splits by the
            // row's side, which the key has not.
            sys::ChavesEscritas gravadas;
            QByteArray chave;
            // The groups come sorted by organ, sector and payroll kind: their
            // codes are looked up once per run of equal numbers.
            std::int64_t setorLido = -1, tipoLido = -1;
            QString sec, setor, tp, k240;
            // The bond types' and items' codes, made once each.
            QHash<std::int64_t, QString> vinculos, itens;
            const auto codigo = [](QHash<std::int64_t, QString>& feitos, std::int64_t numero,
                                   QString (*formato)(const QString&)) -> const QString& {
                auto it = feitos.find(numero);
                if (it == feitos.end())
                    it = feitos.insert(numero, formato(QString::number(numero)));
                return *it;
            };
            int n = 0;
            registro.gravar(arquivo, [&](std::vector<db::Value>& linha) {
                while (grupos.proximo(g)) {
                    c.passo(QStringLiteral("Gerando folhas de pagamento "), ++n, 0);
                    const std::optional<sys::Currency> v = g.valor();
                    if (!v || !(*v > sys::Currency()))
                        continue;
                    const sys::Currency valor = *v;
                    if (g.setor != setorLido) {
                        const SetoresIntegracao::Setor& st = codigos.setores.de(g.setor);
                        setorLido = g.setor;
                        sec = st.sec;
                        setor = st.setor;
                        grava.bind(QStringLiteral("SEC"), sec).bind(QStringLiteral("SETOR"), setor);
                    }
                    if (g.tipo != tipoLido) {
                        tipoLido = g.tipo;
                        tp = codigos.tipos.value(g.tipo).codigo;
                        grava.bind(QStringLiteral("TP"), tp);
                    }
                    const std::int64_t evento = g.evento;
                    const QString mat = cdMatricul(QString::fromUtf8(g.matricula).trimmed());
                    const QString &vinc = codigo(vinculos, g.vinculo, cdVinculo), &item = codigo(itens, evento, cdItemRemu);
                    chave.resize(0);
                    anexarChave(chave, {sec, setor, tp, mat, vinc, item});
                    // Kept only once the row is stored: a refused row's key stays free.
                    if (gravadas.contem(chave))
                        continue;
                    // The 240 key built in the same buffer every row, never kept.
                    k240.resize(0);
                    k240.append(sec).append(u'|').append(setor).append(u'|').append(vinc).append(u'|').append(item);
                    const auto it240 = c240.constFind(k240);
                    const QString classe = it240 != c240.constEnd() ? *it240 : codigos.classificacoes.value(evento);
                    // The organ's, sector's and payroll kind's codes stay bound from the group they changed at.
                    grava.bind(QStringLiteral("MAT"), mat).bind(QStringLiteral("VINC"), vinc)
                        .bind(QStringLiteral("ITEM"), item).bind(QStringLiteral("VALOR"), valor);
                    const bool gravada = gravarClassificada(c, grava, classe, [&] {
                        return QStringLiteral("Ano: ") + ano + QStringLiteral(" Comp: ") + comp
                            + QStringLiteral(" CDSECRETA ") + sec + QStringLiteral(" cd_setor ") + setor
                            + QStringLiteral(" TPFOPAGAME ") + tp + QStringLiteral("CDMATRICUL ") + mat
                            + QStringLiteral(" CDVINCULO ") + vinc + QStringLiteral(" cditemremu = ") + item;
                    });
                    if (!gravada)
                        continue;
                    gravadas.inserir(chave);
                    linha = {ano, comp, sec, setor, tp, mat, vinc, item, QStringLiteral("C"), classe, valor};
                    return true;
                }
                return false;
            });
        } else if (enq) {
            gravarRegistro(c.tx(), 540, arquivo, QStringLiteral("DTCOMPFPAG = :COMP"), {{QStringLiteral("COMP"), comp}});
        } else {
            gravarRegistro(c.tx(), 540, arquivo, QStringLiteral("DTCOMPFPAG is null"));
        }
        c.tx().commitRetaining();
        return true;
    } catch (const IntegracaoError& e) {
        // The sort's temporary file could not be written or read back.
        c.tx().rollbackRetaining();
        c.aviso(e.message());
        return false;
    } catch (const std::exception&) {
        c.tx().rollbackRetaining();
        return false;
    }
}

} // namespace integration
