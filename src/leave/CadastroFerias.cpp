/*
 * Holds what surrounds the saving of a vacation record: the warnings about dates and leaves, the
 * test of whether the paying payroll is closed, the history query and the register description.
 * The two warning functions only build text, empty when there is nothing to say, and leave its
 * showing to the caller. Missing dates give no warning and a missing payroll counts as not closed,
 * so an incomplete record is not held back here. The only database access is in
 * folhaPagamentoFechada, on the caller's context.
 */
#include "leave/CadastroFerias.h"

#include "data/FuncaoGeralCompetencia.h"
#include "leave/Afastamentos.h"

namespace leave {

// Walks the leaves in the order received. Only years decide the first warning, so a period that
// begins in July 2023 is warned of a leave from January 2023. The two conditions exclude each
// other, so one leave adds at most one text, but two leaves may add the same text twice.
QStringList avisosAfastamentos(const std::vector<AfastamentoSemDireito>& afastamentos, const QDate& iniAquis)
{
    QStringList avisos;
    if (!iniAquis.isValid())
        return avisos;
    const int ya = iniAquis.year();
    for (const AfastamentoSemDireito& a : afastamentos) {
        if (!a.inicio.isValid())
            continue;
        const int yi = a.inicio.year();
        if (yi == ya)
            avisos << kMsgAfastNoPeriodo;
        // A leave without a valid end date never reaches the second warning, since its length is
        // unknown.
        if (a.fim.isValid() && yi < ya && ya <= a.fim.year()) {
            // Whole average months between the two dates.
            const qint64 dias = a.inicio.daysTo(a.fim);
            // Division by 30.4375 in whole numbers, rounded down: 60 days give 600000 / 304375 =
            // 1, and 61 days give 610000 / 304375 = 2, the first length that counts.
            const qint64 meses = (dias * 10000) / 304375;
            if (meses >= 2 && a.fim.day() < 15)
                avisos << kMsgAfastMais15Dias;
        }
    }
    return avisos;
}

// The last day of the period still warns: for a period ending on 28/02/2025, enjoyment from
// 28/02/2025 gives the text and from 01/03/2025 gives none.
QString avisoGozoAntecipado(const QDate& iniAquis, const QDate& fimAquis, const QDate& gozoIni)
{
    if (!iniAquis.isValid() || !fimAquis.isValid() || !gozoIni.isValid() || gozoIni > fimAquis)
        return {};
    const QString f = QStringLiteral("dd/MM/yyyy");
    return QStringLiteral("O gozo começa em %1, antes de completo o período aquisitivo de %2 a %3: o direito às "
                          "férias só se adquire no dia seguinte ao fim do período. Confira as datas; o registro "
                          "foi gravado assim mesmo.")
        .arg(gozoIni.toString(f), iniAquis.toString(f), fimAquis.toString(f));
}

QString mensagemFolhaFechadaFerias(const QString& ano, const QString& mes, const QString& nomeTipoFolha)
{
    const QString tipo = nomeTipoFolha.trimmed();
    // An empty type name drops the parentheses too, so the text reads "01/2027" and not "01/2027
    // ()".
    return QStringLiteral("A folha %1/%2%3, em que as férias seriam pagas, já está fechada: escolha uma folha aberta "
                          "ou uma que ainda será aberta.")
        .arg(mes.trimmed(), ano.trimmed(), tipo.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(tipo));
}

bool folhaPagamentoFechada(const FuncaoGeral::DbCtx& c, const QString& matricula, const QString& ano,
                           const QString& mes, const QString& tipoFolha)
{
    const QString a = ano.trimmed();
    const QString m = mes.trimmed();
    const QString t = tipoFolha.trimmed();
    // Year and month are joined below into a key such as "202701", so their lengths must be exact.
    // A month given as "1" counts as no payroll and returns false.
    if (a.size() != 4 || m.size() != 2 || t.isEmpty())
        return false;
    // The bond's organ: a payroll closed for it is closed for the bond, whatever the other organs.
    QString orgao;
    // Without a usable matricula, or without an organ on the bond, orgao stays empty and the check
    // is made with no organ named.
    if (!matricula.trimmed().isEmpty() && matricula.trimmed().size() <= 8) {
        const db::Value o = db::scalar(c.tx, QStringLiteral("SELECT ORGAO FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = :M"),
                                       {{QStringLiteral("M"), matricula.trimmed()}});
        if (!o.isNull())
            orgao = o.toString().trimmed();
    }
    return FuncaoGeral::VerificaFolhaFechada(c, a + m, t, orgao);
}

// FUNCIONARIO.MATRICULA is the person's key, shown as CD_FUNCIONA, while VF.MATRICULA is the
// bond's. The join on both keeps out a vacation whose person does not own the bond.
QString sqlHistoricoFerias()
{
    return QStringLiteral(
        "select FE.*, FUNC.NOME, FUNC.MATRICULA as CD_FUNCIONA, VF.MATRICULA, VF.DAT_ADMISS "
        "from FERIAS FE join FUNCIONARIO FUNC on FUNC.MATRICULA = FE.CD_FUNCIONA "
        "join VINCULOS_FUNCIONARIO VF on FUNC.MATRICULA = VF.CD_FUNCIONA and FE.MATRICULA = VF.MATRICULA "
        "where FE.MATRICULA = :MATRICULA order by FE.GOZOFIM desc");
}

registers::RegisterDescription descricaoFerias(const std::vector<ItemLista>& tiposFolha)
{
    using registers::ControlKind;
    using registers::FieldDescription;
    registers::RegisterDescription d;
    d.formClass = QStringLiteral("TFrmFerias");
    d.caption = QStringLiteral("Cadastro de Férias");
    d.nomeform = QStringLiteral("FERIAS");
    d.codigoform = QStringLiteral("T2368801");
    registers::SourceDescription s;
    s.dataset = QStringLiteral("TblFerias");
    s.listSql = QStringLiteral("SELECT * FROM FERIAS");
    s.keys = {QStringLiteral("CODIGO")};
    s.formCheck = true;
    d.sources = {s};

    FieldDescription matricula{QStringLiteral("MATRICULA"), QStringLiteral("Funcionário (F2 - para Pesquisar)"),
                               ControlKind::Code};
    matricula.searchList = QStringLiteral("cdsFindVincFunc");
    matricula.searchKey = QStringLiteral("MATRICULA");
    matricula.maxLength = 8;
    // Every date starts with the caption "Início"; the two end dates replace it afterwards.
    auto data = [](const char* campo, const char* grupo) {
        FieldDescription f{QString::fromLatin1(campo), QStringLiteral("Início"), ControlKind::Date};
        f.group = QString::fromUtf8(grupo);
        return f;
    };
    FieldDescription iniAquis = data("INIAQUIS", " Período Aquisitivo ");
    FieldDescription fimAquis = data("FIMAQUISI", " Período Aquisitivo ");
    fimAquis.caption = QStringLiteral("Fim");
    FieldDescription gozoIni = data("GOZOINI", " Período de Gozo ");
    FieldDescription gozoFim = data("GOZOFIM", " Período de Gozo ");
    gozoFim.caption = QStringLiteral("Fim");

    const QString folha = QStringLiteral("Folha em que será paga ");
    FieldDescription ano{QStringLiteral("ANO_REF"), QStringLiteral("Ano"), ControlKind::Number};
    ano.maxLength = 4;
    ano.group = folha;
    FieldDescription mes{QStringLiteral("MES_REF"), QStringLiteral("Mês"), ControlKind::List};
    // The empty item and the empty value let a vacation be stored without a payroll. They must
    // lead both lists, so that index 3 is "03 - Março" in one and "03" in the other.
    mes.items = QStringList{QString()} + itensMeses();
    mes.values = {QString()};
    for (int m = 1; m <= 12; ++m)
        mes.values << QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
    mes.group = folha;
    FieldDescription tipo{QStringLiteral("TIPOFOLHA"), QStringLiteral("Tipo de Folha"), ControlKind::List};
    // Text and value are added in the same step, which keeps the two lists paired in the caller's
    // order.
    for (const ItemLista& i : tiposFolha) {
        tipo.items << i.texto;
        tipo.values << i.valor;
    }
    tipo.group = folha;

    d.fields = {matricula, iniAquis, fimAquis, gozoIni, gozoFim, ano, mes, tipo};
    d.focusOnNew = QStringLiteral("MATRICULA");
    d.deleteQuestion = QStringLiteral("Deseja realmente excluir esse registro ?");
    d.deleteTitle = QStringLiteral("Zevor Ozoze - FUNCIONÁRIO");
    d.olderKeys = true;
    d.width = 760;
    d.height = 640;
    return d;
}

} // namespace leave
