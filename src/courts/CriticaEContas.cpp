#include "courts/CriticaEContas.h"

#include "data/FuncaoGeral.h"
#include "data/FuncaoGeralSql.h"

namespace courts::econtas {

using data::AndamentoExportacao;
using data::ErrosExportacao;
using FuncaoGeral::DbCtx;
using FuncaoGeral::QryTemp;
using FuncaoGeral::SqlParams;

namespace critica_econtas {

const QString kTotal = QStringLiteral("TOTAL_DE_LINHAS");

QString campoTexto(const QryTemp& q, const char* coluna) { return q.value(QString::fromLatin1(coluna)).toString(); }
bool branco(const QryTemp& q, const char* coluna) { return campoTexto(q, coluna).trimmed().isEmpty(); }
// A date as the checks compare it: an empty one is day zero (30/12/1899).
QDate campoData(const QryTemp& q, const char* coluna)
{
    const QDate d = q.value(QString::fromLatin1(coluna)).toDate();
    return d.isValid() ? d : QDate(1899, 12, 30);
}

// "(:M0, :M1 ...)" with the months bound, as text or as whole numbers.
QString lista(const QStringList& meses, SqlParams& params, bool numeros)
{
    QStringList marcas;
    for (int i = 0; i < meses.size(); ++i) {
        const QString nome = QStringLiteral("M%1").arg(i);
        marcas << u':' + nome;
        if (numeros)
            params.emplace_back(nome, meses.at(i).toInt());
        else
            params.emplace_back(nome, meses.at(i));
    }
    if (marcas.isEmpty())
        return QStringLiteral("(null)");
    return u'(' + marcas.join(QStringLiteral(", ")) + u')';
}

// The period's pay rows: "f.ANO_REF = :ANO and f.MES_REF in (...)".
QString folhaDoPeriodo(const PeriodoCritica& p, SqlParams& params)
{
    params.emplace_back(QStringLiteral("ANO"), p.ano);
    return QStringLiteral("f.ANO_REF = :ANO and f.MES_REF in ") + lista(p.meses, params, false);
}

// Runs the statement (with its row count on every row) and calls `linha` for each row, showing the
// status text + n + " de " + m.
void percorre(const DbCtx& c, const QString& sql, const SqlParams& params, const QString& status,
              AndamentoExportacao& a, const std::function<void(const QryTemp&)>& linha)
{
    QryTemp q(c.tx);
    const int de = int(sql.indexOf(QLatin1String(" from "))); // the first FROM is the outer one here
    FuncaoGeral::SelectSQL(q, sql.left(de) + QStringLiteral(", count(*) over () as ") + kTotal + sql.mid(de), params,
                           false, c.env);
    for (qint64 n = 1; q.next(); ++n) {
        data::avancar(a, status, n, q.value(kTotal).toInt());
        linha(q);
    }
}

// Appends a finding of the check, making its result false.
struct Achados
{
    ErrosExportacao& e;
    QString tipo, tipoDesc;
    bool ok = true;
    void operator()(const QString& chave, const QString& desc, const QString& mensagem)
    {
        e.adicionar(tipo, tipoDesc, chave, desc, mensagem);
        ok = false;
    }
};

} // namespace critica_econtas

using namespace critica_econtas;

bool ValidaUG(const DbCtx& c, const PeriodoCritica& p, ErrosExportacao& e, AndamentoExportacao& a)
{
    Achados achou{e, QStringLiteral("ERRO_UG"), QStringLiteral("Inconsistências referentes às Unidades Gestoras :")};
    SqlParams params;
    const QString periodo = folhaDoPeriodo(p, params);
    percorre(c,
             QStringLiteral("select u.CODIGO, u.NOME, u.CD_TIPO_UG_SAGRES from UNIDADES_GESTORAS u "
                            "join ORGAO o on o.CD_UG = u.CODIGO "
                            "left join UG_TIPO_SAGRESPA t on t.CODIGO = u.CD_TIPO_UG_SAGRES "
                            "join (select distinct f.CD_ORGAO from FOLHA f where ")
                 + periodo + QStringLiteral(") fo on fo.CD_ORGAO = o.CODIGO order by u.CODIGO, o.CODIGO"),
             params, QStringLiteral("Status : Analisando dados das Unidades Gestoras: "), a, [&](const QryTemp& q) {
                 if (branco(q, "CD_TIPO_UG_SAGRES"))
                     achou(campoTexto(q, "CODIGO"), campoTexto(q, "NOME"),
                           QStringLiteral("Preencha o tipo de Unidade Gestora do EContas"));
             });
    return achou.ok;
}

bool ValidaOrgaos1(const DbCtx& c, const PeriodoCritica& p, ErrosExportacao& e, AndamentoExportacao& a)
{
    Achados achou{e, QStringLiteral("ERRO_ORGAO"), QStringLiteral("Inconsistências referentes aos Órgãos :")};
    SqlParams params;
    const QString periodo = folhaDoPeriodo(p, params);
    percorre(c,
             QStringLiteral("select o.CODIGO, o.NOME, o.NUM_ORGAO, o.CD_UG, os.CD_ORG_MUN_SAGRES from ORGAO o "
                            "left join ORGAO_SAGRESPA os on os.CD_ORGAO = o.CODIGO "
                            "join (select distinct f.CD_ORGAO from FOLHA f where ")
                 + periodo + QStringLiteral(") fo on fo.CD_ORGAO = o.CODIGO order by o.CODIGO"),
             params, QStringLiteral("Status : Analisando dados dos Órgãos: "), a, [&](const QryTemp& q) {
                 if (branco(q, "CD_UG"))
                     achou(campoTexto(q, "CODIGO"), campoTexto(q, "NOME"), QStringLiteral("Preencha o Unidade Gestora do EContas"));
                 if (branco(q, "CD_ORG_MUN_SAGRES"))
                     achou(campoTexto(q, "NUM_ORGAO"), campoTexto(q, "NOME"), QStringLiteral("Preencha o campos Órgão do EContas"));
             });
    return achou.ok;
}

bool ValidaCargos(const DbCtx& c, const PeriodoCritica& p, ErrosExportacao& e, AndamentoExportacao& a)
{
    Achados achou{e, QStringLiteral("ERRO_CARGO"), QStringLiteral("Inconsistências referentes aos Cargos :")};
    SqlParams params;
    const QString periodo = folhaDoPeriodo(p, params);
    percorre(c,
             QStringLiteral("select c.CODIGO, c.NOME, ct.NUMERO, cs.QTDE_VAGAS, cs.NUMERO_ATO, cs.DTA_ATO, "
                            "cs.CD_TP_CARGOSSAGRES from FOLHA f join CARGOS c on c.CODIGO = f.CD_CARGO "
                            "left join CARGO_SAGRESPA cs on cs.CD_CARGO = c.CODIGO "
                            "left join CARGO_TIPO_SAGRESPA ct on ct.CODIGO = cs.CD_TP_CARGOSSAGRES where ")
                 + periodo
                 + QStringLiteral(" group by c.CODIGO, c.NOME, ct.NUMERO, cs.QTDE_VAGAS, cs.NUMERO_ATO, cs.DTA_ATO, "
                                  "cs.CD_TP_CARGOSSAGRES order by c.CODIGO"),
             params, QStringLiteral("Status : Analisando dados das Cargos: "), a, [&](const QryTemp& q) {
                 const QString chave = campoTexto(q, "CODIGO"), nome = campoTexto(q, "NOME");
                 if (chave.size() > 5)
                     achou(chave, nome, QStringLiteral("Campo código do cargo maior que 5 dígitos"));
                 if (branco(q, "NUMERO"))
                     achou(chave, nome, QStringLiteral("Preencha o campo número Econtas"));
                 if (branco(q, "QTDE_VAGAS"))
                     achou(chave, nome, QStringLiteral("Preencha o campo Qtde Vagas "));
                 if (branco(q, "NUMERO_ATO"))
                     achou(chave, nome, QStringLiteral("Preencha o campo Número do Ato "));
                 if (branco(q, "DTA_ATO"))
                     achou(chave, nome, QStringLiteral("Preencha o campo Data do Ato "));
                 if (branco(q, "CD_TP_CARGOSSAGRES"))
                     achou(chave, nome, QStringLiteral("Preencha o campo tipo de cargo "));
             });
    return achou.ok;
}

bool ValidaVinculosFuncionario(const DbCtx& c, const PeriodoCritica& p, ErrosExportacao& e, AndamentoExportacao& a)
{
    Achados achou{e, QStringLiteral("ERRO_FUNCIONARIO"), QStringLiteral("Inconsistências referentes aos Funcionários :")};
    SqlParams params;
    const QString periodo = folhaDoPeriodo(p, params);
    const bool depoisDe2014 = p.ano > QLatin1String("2014");
    percorre(
        c,
        QStringLiteral("select fu.NOME, fu.SEXO, fu.MATRICULA as PESSOA, f.MATRICULA, tt.COD_TIPO_TCM, "
                       "vs.NUMPROCESSTCMPA, f.CD_CARGO, sf.NUMERO as SITUACAO, fo.FUNDEB, fu.PIS_PASEP, "
                       "ct.NUMERO as TIPO_CARGO from FOLHA f "
                       "left join FUNCIONARIO fu on fu.MATRICULA = f.CD_FUNCIONA "
                       "left join TIPO_FOLHA_TCM tt on tt.COD_TIPO = f.TIPOFOLHA "
                       "left join FONTE fo on fo.CODIGO = f.CD_FONTE "
                       "left join VINC_FUNC_SAGRESPA vs on vs.MATRICULA = f.MATRICULA "
                       "left join SIT_FUNC_SAGRESPA sf on sf.CODIGO = vs.CD_SITFUNCSAGRES "
                       "left join CARGOS c on c.CODIGO = f.CD_CARGO "
                       "left join CARGO_SAGRESPA cs on cs.CD_CARGO = c.CODIGO "
                       "left join CARGO_TIPO_SAGRESPA ct on ct.CODIGO = cs.CD_TP_CARGOSSAGRES where ")
            + periodo
            + QStringLiteral(" and tt.COD_TIPO_TCM in ('N', 'C', 'D') "
                             "group by fu.NOME, fu.SEXO, fu.MATRICULA, f.MATRICULA, tt.COD_TIPO_TCM, vs.NUMPROCESSTCMPA, "
                             "f.CD_CARGO, sf.NUMERO, fo.FUNDEB, fu.PIS_PASEP, ct.NUMERO order by f.MATRICULA, 5"),
        params, QStringLiteral("Status : Analisando dados dos Funcionários: "), a, [&](const QryTemp& q) {
            const QString chave = campoTexto(q, "MATRICULA"), nome = campoTexto(q, "NOME");
            const QString tipoCargo = campoTexto(q, "TIPO_CARGO").trimmed();
            if (branco(q, "NUMPROCESSTCMPA") && depoisDe2014
                && (tipoCargo == QLatin1String("20") || tipoCargo == QLatin1String("21")
                    || tipoCargo == QLatin1String("40")))
                achou(chave, nome,
                      QStringLiteral("Preencher número do processo é obrigatório nos tipos de cargo 20,21 e 40."));
            const QString sexo = campoTexto(q, "SEXO");
            if (sexo.isEmpty() || !QStringLiteral("_M_F_").contains(sexo))
                achou(chave, nome, QStringLiteral("Campo Sexo com Valor Inválido(") + sexo + QStringLiteral(")."));
            if (branco(q, "SITUACAO"))
                achou(chave, nome, QStringLiteral("Preencha Situação Funcional "));
            if (!p.semPisPasep) {
                if (branco(q, "PIS_PASEP"))
                    achou(chave, nome, QStringLiteral("Preencha o campo Pis/Pasep "));
                else if (!FuncaoGeral::fc_valida_pispasep(FuncaoGeral::ExtraiNumeros(campoTexto(q, "PIS_PASEP"))))
                    achou(chave, nome, QStringLiteral("Pis/Pasep Inválido "));
            }
        });
    return achou.ok;
}

bool ValidaProventos(const DbCtx& c, const PeriodoCritica& p, ErrosExportacao& e, AndamentoExportacao& a)
{
    (void)p;
    Achados achou{e, QStringLiteral("ERRO_EVENTOS"), QStringLiteral("Inconsistências referentes aos Eventos :")};
    percorre(c,
             QStringLiteral("select p.CODIGO, p.NOME, p.TIPO, ps.REM_BASE, ps.CD_OUTGRATSAGRESPA, ps.CD_GRATFUNCSAGRESPA "
                            "from PROVENTOS p left join PROVENTOS_SAGRESPA ps on ps.CD_PROVENTO = p.CODIGO "
                            "and p.INF_TCM = 'S' order by p.CODIGO"),
             {}, QStringLiteral("Status : Analisando dados dos Eventos: "), a, [&](const QryTemp& q) {
                 if (campoTexto(q, "REM_BASE") != QLatin1String("S") && campoTexto(q, "TIPO") == QLatin1String("+")
                     && campoTexto(q, "CD_OUTGRATSAGRESPA").isEmpty() && campoTexto(q, "CD_GRATFUNCSAGRESPA").isEmpty())
                     achou(campoTexto(q, "CODIGO"), campoTexto(q, "NOME"),
                           QStringLiteral("Preencha o campos Gratificação,Outras Remunerações ou marque salário base."));
             });
    return achou.ok;
}

bool ValidaDiarias(const DbCtx& c, const PeriodoCritica& p, ErrosExportacao& e, AndamentoExportacao& a)
{
    Achados achou{e, QStringLiteral("ERRO_DIARIA"), QStringLiteral("Inconsistências referentes às Diárias :")};
    SqlParams params{{QStringLiteral("ANO"), p.ano.toInt()}};
    const QString meses = lista(p.meses, params, true);
    percorre(c,
             QStringLiteral("select d.CODIGO, d.INICIO, d.FIM, d.DTA_ATO, fu.NOME, vf.MATRICULA from DIARIAS d "
                            "join VINCULOS_FUNCIONARIO vf on vf.MATRICULA = d.MATRICULA "
                            "join FUNCIONARIO fu on fu.MATRICULA = vf.CD_FUNCIONA "
                            "where extract(month from d.DTA_PAG) in ")
                 + meses + QStringLiteral(" and extract(year from d.DTA_PAG) = :ANO order by vf.MATRICULA, d.CODIGO"),
             params, QStringLiteral("Status : Analisando dados das Diárias: "), a, [&](const QryTemp& q) {
                 const QString chave = campoTexto(q, "MATRICULA"), nome = campoTexto(q, "NOME"), codigo = campoTexto(q, "CODIGO");
                 const QDate inicio = campoData(q, "INICIO"), fim = campoData(q, "FIM"), ato = campoData(q, "DTA_ATO");
                 if (inicio > fim)
                     achou(chave, nome,
                           QStringLiteral("\"Data de Início\" da Diária deve ser menor ou igual a \"Data de Fim\" Código (")
                               + codigo + u')');
                 if (ato > inicio || ato.year() != inicio.year())
                     achou(chave, nome,
                           QStringLiteral("\"Data do Ato\" da Diária deve ser menor ou igual a \"Data de Início\" e deve "
                                          "estar no mesmo exercício.  Código (")
                               + codigo + u')');
             });
    return achou.ok;
}

bool ValidaInformacoesSagres(const DbCtx& c, const PeriodoCritica& p, ErrosExportacao& e, AndamentoExportacao& a)
{
    e.limpar();
    bool ok = ValidaUG(c, p, e, a);
    ok = ValidaOrgaos1(c, p, e, a) && ok;
    ok = ValidaCargos(c, p, e, a) && ok;
    ok = ValidaVinculosFuncionario(c, p, e, a) && ok;
    ok = ValidaProventos(c, p, e, a) && ok;
    ok = ValidaDiarias(c, p, e, a) && ok;
    return ok;
}

} // namespace courts::econtas
