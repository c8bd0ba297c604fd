// Stage 3: the classification keys (480): the organ, sector, bond type and item
// of the year's pay rows up to the month, each with the class the accounting's
// 240 gives it. The same read gives the month's payrolls by organ and sector;
// both kept in ChavesEnquadramento for 520 and for 480 again after the imports.

#include "UIntegracaoEtapas.h"

#include "ArquivosIntegracao.h"

#include "platform/db/Db.h"

#include <algorithm>
#include <vector>

namespace integration {

using namespace uintegracao_detalhe;

namespace {

QString chave240(const QString& secreta, const QString& setor, const QString& vinculo, const QString& item)
{
    return secreta + u'|' + setor + u'|' + vinculo + u'|' + item;
}

// Equal as a grouping takes them: nulls together, texts as the database compares them.
bool mesmoTexto(const db::Value& a, const db::Value& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    return compararTexto(a.toString(), b.toString()) == 0;
}

} // namespace

bool geraINTEGRAFOL480(const ContextoIntegracao& c, const QString& arquivo, const QString& ano, const QString& mes)
{
    return geraINTEGRAFOL480(c, arquivo, ano, mes, nullptr);
}

bool geraINTEGRAFOL480(const ContextoIntegracao& c, const QString& arquivo, const QString& ano, const QString& mes,
                       ChavesEnquadramento* chaves)
{
    try {
        const QHash<QString, QString> c240 = classificacao240(c, ano);
        db::Query grava(c.tx(), QStringLiteral(
            "update or insert into INTEGRAFOL480 (EXERCICIO, CDSECRETA, CDSETOR, CDVINCULO, CDITEMREMU, CLASSIITEM, "
            "COMPENVIO) values (:ANO, :SEC, :SETOR, :VINC, :ITEM, :CLASSE, :COMP) "
            "matching (EXERCICIO, CDSECRETA, CDSETOR, CDVINCULO, CDITEMREMU)"));
        grava.bind(QStringLiteral("ANO"), ano).bind(QStringLiteral("COMP"), mes + ano);
        const auto gravar = [&](const ChavesEnquadramento::Chave& k) {
            const QString classe = c240.value(chave240(k.sec, k.setor, k.vinc, k.item));
            grava.bind(QStringLiteral("SEC"), k.sec).bind(QStringLiteral("SETOR"), k.setor)
                .bind(QStringLiteral("VINC"), k.vinc).bind(QStringLiteral("ITEM"), k.item);
            gravarClassificada(c, grava, classe, [&] { return k.item; });
        };
        const QString texto = QStringLiteral("Gerando enquadramento contábil ");
        if (chaves && chaves->lidas) {
            int i = 0;
            for (const ChavesEnquadramento::Chave& k : chaves->chaves) {
                c.passo(texto, ++i, 0);
                gravar(k);
            }
        } else {
            if (chaves) {
                chaves->chaves.clear();
                chaves->folhas.clear();
            }
            // The pay rows of the year up to the month narrowed to their distinct
            // sector, payroll type, thirteenth kind, bond type and item first
            // (through the competence index), each with a mark of the month's
            // rows (a key of the month and of an earlier month comes twice,
            // marked and not: a distinct costs the server less than a group
            // with its aggregate, and the key is written once); then joined
            // to the organ, the sector, every payroll type of the code and the
            // event, in the order of 480's keys. 480 keeps a key when a row of
            // its group has the organ in force and a payroll type sent to the
            // accounting; 520 (the month's rows, of events that make up the
            // net pay, under the payroll type of their thirteenth kind) takes
            // the payroll kinds of each organ and sector in their order. Both
            // are what grouping the joined pay rows gives.
            const QString sql = QStringLiteral(
                "select O.NUM_ORGAO, S.NUM_SETOR, F.VINCULO, F.CD_PROVENTO, O.COMP_VIG, TF.ZAD_OVOV_UVUDU, "
                "TF.TIPO_DECIMO, F.TIPODECIMO, F.DO_MES, P.ACUM_LIQUIDO from (select distinct CD_SETOR, TIPOFOLHA, "
                "TIPODECIMO, VINCULO, CD_PROVENTO, iif(MES_REF = :MES, 1, 0) as DO_MES from FOLHA "
                "where ANO_REF = :ANO and MES_REF <= :MES) F join SETOR S on F.CD_SETOR = S.CODIGO "
                "join ORGAO O on S.CD_ORGAO = O.CODIGO "
                "join TIPOS_FOLHA TF on F.TIPOFOLHA = TF.COD_TIPO left join PROVENTOS P on P.CODIGO = F.CD_PROVENTO "
                "order by O.NUM_ORGAO, S.NUM_SETOR, F.VINCULO, F.CD_PROVENTO");
            const QString am = ano + mes;
            db::Value orgao, setor, vinculo, item;
            bool haBloco = false, gravado = false;
            std::vector<QString> tipos;   // the payroll kinds of the organ and sector (520)
            const auto fecharBloco = [&] {
                if (!haBloco || !chaves)
                    return;
                std::sort(tipos.begin(), tipos.end(),
                          [](const QString& a, const QString& b) { return compararTexto(a, b) < 0; });
                for (const QString& t : tipos)
                    chaves->folhas.push_back({cdSecreta(orgao.toString().trimmed()), cdSetor(setor.toString().trimmed()),
                                              zeros(t.trimmed(), 2)});
                tipos.clear();
            };
            int i = 0;
            db::Query q(c.tx(), sql);
            q.bind(QStringLiteral("ANO"), ano).bind(QStringLiteral("MES"), mes);
            q.execute();
            while (q.next()) {
                const db::Value o = q.value(0), s = q.value(1), v = q.value(2), it = q.value(3);
                const bool novoBloco = !haBloco || !mesmoTexto(o, orgao) || !mesmoTexto(s, setor);
                if (novoBloco) {
                    fecharBloco();
                    orgao = o;
                    setor = s;
                    haBloco = true;
                }
                if (novoBloco || v.toString() != vinculo.toString() || it.toString() != item.toString()) {
                    vinculo = v;
                    item = it;
                    gravado = false;
                }
                const db::Value tipo = q.value(5), vigencia = q.value(4);
                const bool enviado = !tipo.isNull() && !igualA(tipo, QStringLiteral("XX"));
                if (!gravado && enviado && (vigencia.isNull() || compararTexto(vigencia.toString(), am) <= 0)) {
                    ChavesEnquadramento::Chave k{cdSecreta(o.toString().trimmed()), cdSetor(s.toString().trimmed()),
                                                 cdVinculo(v.toString().trimmed()), cdItemRemu(it.toString().trimmed())};
                    c.passo(texto, ++i, 0);
                    gravar(k);
                    gravado = true;
                    if (chaves)
                        chaves->chaves.push_back(std::move(k));
                }
                const db::Value decimoTipo = q.value(6), decimo = q.value(7);
                if (enviado && q.value(8).toInt() == 1 && igualA(q.value(9), QStringLiteral("S")) && !decimo.isNull()
                    && igualA(decimoTipo, decimo.toString())
                    && std::none_of(tipos.begin(), tipos.end(),
                                    [&](const QString& t) { return compararTexto(t, tipo.toString()) == 0; }))
                    tipos.push_back(tipo.toString());
            }
            fecharBloco();
            if (chaves) {
                chaves->competencia = am;
                chaves->lidas = true;
            }
        }
        gravarRegistro(c.tx(), 480, arquivo, QStringLiteral("EXERCICIO = :ANO"), {{QStringLiteral("ANO"), ano}});
        c.tx().commitRetaining();
        return true;
    } catch (const std::exception&) {
        if (chaves) {
            chaves->chaves.clear();
            chaves->folhas.clear();
            chaves->lidas = false;
        }
        c.tx().rollbackRetaining();
        return false;
    }
}

} // namespace integration
