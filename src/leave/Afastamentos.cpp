/*
 * Supplies the fixed lists, the small rules and the two register descriptions behind the leaves of
 * bonds. The leaves description takes its month and SEFIP lists from the functions above it, and
 * shown items pair with stored codes by position. The institute rule tests the type code first and
 * reads the bond's regime only when the type qualifies. The queries run on the caller's
 * transaction, and nothing here writes or commits.
 */
#include "leave/Afastamentos.h"

namespace leave {

// The two-digit prefix is data, not decoration: descricaoAfast keeps only the first two characters
// of the chosen item. The list comes back by value, so CadastroFerias can put an empty item before
// its copy without touching this one.
QStringList itensMeses()
{
    return {QStringLiteral("01 - Janeiro"), QStringLiteral("02 - Fevereiro"), QStringLiteral("03 - Março"),
            QStringLiteral("04 - Abril"),   QStringLiteral("05 - Maio"),      QStringLiteral("06 - Junho"),
            QStringLiteral("07 - Julho"),   QStringLiteral("08 - Agosto"),    QStringLiteral("09 - Setembro"),
            QStringLiteral("10 - Outubro"),
            QStringLiteral("11 - Novembro"), QStringLiteral("12 - Dezembro")};
}

// Pairs by position with codigosSefipAfastamento: the first item stores "O1" and the fifteenth
// "Y". Add, remove or move an entry in both lists together, or a leave would be stored under
// another movement's code.
const QStringList& itensSefipAfastamento()
{
    // Built on the first call and kept until the program ends, so the reference returned stays
    // valid for callers.
    static const QStringList l = {
        QStringLiteral("O1 - Afastamento temporário por motivo de acidente do trabalho, por período superior a 15 dias."),
        QStringLiteral("O2 - Novo afastamento temporário em decorrência do mesmo acidente do trabalho."),
        QStringLiteral("O3 - Afastamento temporário por motivo de acidente do trabalho, por período igual ou inferior a 15 dias."),
        QStringLiteral("P1 - Afastamento temporário por motivo de doença, por período superior a 15 dias."),
        QStringLiteral("P2 - Novo afastamento temporário em decorrência da mesma doença, dentro de 60 dias contados da cessação do afastamento anterior."),
        QStringLiteral("P3 - Afastamento temporário por motivo de doença, por período igual ou inferior a 15 dias."),
        QStringLiteral("Q1- Afastamento temporário por motivo de licença-maternidade (120 dias)."),
        QStringLiteral("Q2 - Prorrogação do afastamento temporário por motivo de licença-maternidade."),
        QStringLiteral("Q3 - Afastamento temporário por motivo de aborto não criminoso."),
        QStringLiteral("Q4 - Afastamento temporário por motivo de licença-maternidade decorrente de adoção ou guarda judicial de criança até (um) ano de idade (120 dias)."),
        QStringLiteral("Q5 - Afastamento temporário por motivo de licença-maternidade decorrente de adoção ou guarda judicial de criança a partir de 1(um) ano até 4(quatro) anos de idade (60 dias)."),
        QStringLiteral("Q6 - Afastamento temporário por motivo de licença-maternidade decorrente de adoção ou guarda judicial de criança de 4 (quatro) até 8 (oito) anos de idade (30 dias)."),
        QStringLiteral("R - Afastamento temporário para prestar serviço militar."),
        QStringLiteral("X - Licença sem vencimentos."),
        QStringLiteral("Y - Outros motivos de afastamento temporário."),
    };
    return l;
}

// The code cannot be cut from the item by a fixed length: "R", "X" and "Y" have one character, the
// others two. Hence the order here must follow the items exactly.
const QStringList& codigosSefipAfastamento()
{
    static const QStringList l = {"O1", "O2", "O3", "P1", "P2", "P3", "Q1", "Q2", "Q3", "Q4", "Q5", "Q6", "R", "X", "Y"};
    return l;
}

// Six items in the order of codigosSefipRetorno, under the same rule of position as the leave
// movements.
const QStringList& itensSefipRetorno()
{
    static const QStringList l = {
        QStringLiteral("Z1 - Retorno de afastamento temporário por motivo de licença-maternidade;"),
        QStringLiteral("Z2 - Retorno de afastamento temporário por motivo de acidente do trabalho;"),
        QStringLiteral("Z3 - Retorno de novo afastamento temporário em decorrência do mesmo acidente do trabalho."),
        QStringLiteral("Z4 - Retorno de afastamento temporário por motivo de prestação de serviço militar."),
        QStringLiteral("Z5 - Outros retornos de afastamento temporário e/ou licença."),
        QStringLiteral("Z6 - Retorno de afastamento temporário por motivo de acidente do trabalho, por período igual ou inferior a 15 dias."),
    };
    return l;
}

// Index 0 is "Z1" and index 5 is "Z6", as in itensSefipRetorno; descricaoAfast hands both lists to
// one field.
const QStringList& codigosSefipRetorno()
{
    static const QStringList l = {"Z1", "Z2", "Z3", "Z4", "Z5", "Z6"};
    return l;
}

// The width is a minimum: 3 becomes "03" and 15 stays "15". The result has the form of the lookup
// key in descricaoAfast and of the codes tested by tipoPagoPeloInstituto, so the padding must
// change in all three places or in none.
QString codigoAfast(std::int64_t codigo)
{
    return QStringLiteral("%1").arg(codigo, 2, 10, QLatin1Char('0'));
}

// Compares text, not numbers: "03" matches and "3" does not, so the code must arrive padded as
// codigoAfast gives it. Spaces around it are ignored.
bool tipoPagoPeloInstituto(const QString& codAfast)
{
    static const QStringList codigos = {"03", "04", "05", "08", "15"};
    return codigos.contains(codAfast.trimmed());
}

// Goes from the bond to its bond type to find the pension regime. A bond that is not found gives
// false, so the box stays hidden until a known bond is chosen.
bool mostraPagamentoInstituto(db::Transaction& tx, const QString& matricula, const QString& codAfast)
{
    // The type is tested first, so a type the institute cannot pay costs no query. An empty
    // matricula, or one above the eight characters that the form field accepts, also ends here.
    if (!tipoPagoPeloInstituto(codAfast) || matricula.isEmpty() || matricula.size() > 8)
        return false;
    db::Query q(tx, QStringLiteral("select V.REG_PREV from VINCULOS_FUNCIONARIO VF join VINCULOS V on V.CODIGO = "
                                   "VF.VINCULO where VF.MATRICULA = :M"));
    q.bind(QStringLiteral("M"), matricula);
    q.execute();
    if (!q.next())
        return false;
    // Only "1" hides the box; "2" and "3" both show it. The trim keeps padding spaces from making
    // "1" look like another regime.
    return q.value(0).toString().trimmed() != QLatin1String("1");
}

// An empty matricula, one above eight characters and one that no bond has give the same default
// result. Callers must check that the admission date is valid before they compare a leave's start
// with it.
VinculoAfast vinculoAfast(db::Transaction& tx, const QString& matricula)
{
    VinculoAfast v;
    if (matricula.isEmpty() || matricula.size() > 8)
        return v;
    db::Query q(tx, QStringLiteral("select CD_FUNCIONA, DAT_ADMISS from VINCULOS_FUNCIONARIO where MATRICULA = :M"));
    q.bind(QStringLiteral("M"), matricula);
    q.execute();
    if (q.next()) {
        v.cdFunciona = q.value(0).toInt();
        v.admissao = q.value(1).toDate();
    }
    return v;
}

// One source keyed by CODIGO and three fields in one group. CODIGO is read-only, which is why both
// New and Edit put the focus on DESCRICAO.
registers::RegisterDescription descricaoTipoAfast()
{
    using registers::ControlKind;
    registers::RegisterDescription d;
    d.formClass = QStringLiteral("TFrmTipoAfast");
    d.caption = QStringLiteral("Tipo de Afastamento");
    // Its menu entry sets no code: New, Edit and Delete ask the rights of the leaves register.
    d.codigoform = QStringLiteral("T2368901");
    registers::SourceDescription s;
    s.dataset = QStringLiteral("IBQTipoAfast");
    s.listSql = QStringLiteral("select * from TIPO_AFAST order By CODIGO");
    s.keys = {QStringLiteral("CODIGO")};
    s.columns = {{QStringLiteral("CODIGO"), QStringLiteral("Código")},
                 {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição")}};
    s.formCheck = true;
    d.sources = {s};
    const QString grupo = QStringLiteral(" Dados Básicos ");
    registers::FieldDescription codigo{QStringLiteral("CODIGO"), QStringLiteral("Código"), ControlKind::ReadOnly};
    registers::FieldDescription descricao{QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), ControlKind::UpperText};
    registers::FieldDescription tipo{QStringLiteral("TIPO"), QStringLiteral("Tipo"), ControlKind::List};
    // Items and values pair by position: "2 - Não Remunerado" stores "2".
    tipo.items = {QStringLiteral("1 - Remunerado"), QStringLiteral("2 - Não Remunerado")};
    tipo.values = {QStringLiteral("1"), QStringLiteral("2")};
    // The group is set through pointers to the local fields, so this must come before d.fields
    // takes its copies; a later change would not reach the description.
    for (auto* f : {&codigo, &descricao, &tipo})
        f->group = grupo;
    d.fields = {codigo, descricao, tipo};
    d.focusOnNew = QStringLiteral("DESCRICAO");
    d.focusOnEdit = QStringLiteral("DESCRICAO");
    d.width = 560;
    d.height = 420;
    return d;
}

// Builds each field as a local, completes it and copies it into d.fields at the end. Both
// competences come from one lambda, so the start and the end of a leave keep the same limits and
// the same month list.
registers::RegisterDescription descricaoAfast()
{
    using registers::ControlKind;
    using registers::FieldDescription;
    registers::RegisterDescription d;
    d.formClass = QStringLiteral("TFrmAfast");
    d.caption = QStringLiteral("Afastamentos de Funcionários");
    d.nomeform = QStringLiteral("AFASTAMENTO");
    d.codigoform = QStringLiteral("T2368901");
    registers::SourceDescription s;
    s.dataset = QStringLiteral("TblAfast");
    s.listSql = QStringLiteral("SELECT * FROM AFASTAMENTO");
    s.keys = {QStringLiteral("CODIGO")};
    s.formCheck = true;
    d.sources = {s};

    const QString dados = QStringLiteral("Dados do afastamento");
    FieldDescription matricula{QStringLiteral("MATRICULA"), QStringLiteral("Funcionário*"), ControlKind::Code};
    matricula.searchList = QStringLiteral("cdsFindVincFunc");
    matricula.searchKey = QStringLiteral("MATRICULA");
    matricula.maxLength = 8;
    FieldDescription tipo{QStringLiteral("COD_AFAST"), QStringLiteral("Tipo de Afastamento"), ControlKind::Lookup};
    // The key is padded in the query because leaves store the code with two digits: type 3 gets
    // the key "03" and shows "03" before its description. With the bare number as key, a stored
    // "03" would find no match.
    tipo.lookupSql = QStringLiteral("select lpad(codigo,2,'0') CODIGO, descricao DESCRICAO, "
                                    "lpad(codigo,2,'0') || '  ' || descricao LISTA from tipo_afast order by codigo");
    tipo.lookupKey = QStringLiteral("CODIGO");
    tipo.lookupShow = QStringLiteral("LISTA");
    FieldDescription inicio{QStringLiteral("DATA_INICIAL"), QStringLiteral("Data Inicial"), ControlKind::Date};
    FieldDescription fim{QStringLiteral("DATA_FINAL"), QStringLiteral("Data Final"), ControlKind::Date};
    for (auto* f : {&matricula, &tipo, &inicio, &fim})
        f->group = dados;

    auto competencia = [](const QString& anoCampo, const QString& mesCampo, const QString& grupo) {
        FieldDescription ano{anoCampo, QStringLiteral("Ano"), ControlKind::Number};
        ano.maxLength = 4;
        ano.group = grupo;
        // The two year fields share the caption "Ano"; this gives them distinct object names, such
        // as "edANO_INI" and "edANO_FIM".
        ano.objectName = QStringLiteral("ed") + anoCampo;
        FieldDescription mes{mesCampo, QStringLiteral("Mês"), ControlKind::List};
        mes.items = itensMeses();
        // No separate values are given, so the stored month is the start of the item: "03 - Março"
        // gives "03".
        mes.storeChars = 2;
        mes.group = grupo;
        return std::pair{ano, mes};
    };
    const auto [anoIni, mesIni] = competencia(QStringLiteral("ANO_INI"), QStringLiteral("MES_INI"),
                                              QStringLiteral(" Competência Inicial "));
    const auto [anoFim, mesFim] = competencia(QStringLiteral("ANO_FIM"), QStringLiteral("MES_FIM"),
                                              QStringLiteral(" Competência Final "));

    FieldDescription ferias{QStringLiteral("FERIAS"), QString(), ControlKind::Radio};
    // The item without rights must stay first, since otherItem names it by index 0. Its values
    // below follow the same order.
    ferias.items = {QStringLiteral("S/Direito a Férias"), QStringLiteral("C/Direito a Férias")};
    ferias.values = {QStringLiteral("N"), QStringLiteral("S")};
    ferias.otherItem = 0;   // any value but 'S' shows as without
    ferias.group = dados;
    FieldDescription instituto{QStringLiteral("PAG_INST"), QStringLiteral("Receberá pelo Instituto de Previdência"),
                               ControlKind::Check};
    instituto.group = dados;
    FieldDescription mov{QStringLiteral("COD_MOV_SEFIP"), QStringLiteral("Cód. da movimentação de afastamento"),
                         ControlKind::List};
    // Both lists come from the paired functions above, so the field shows the full text and stores
    // only the code.
    mov.items = itensSefipAfastamento();
    mov.values = codigosSefipAfastamento();
    FieldDescription ret{QStringLiteral("COD_RET_SEFIP"), QStringLiteral("Cód. da movimentação de retorno"),
                         ControlKind::List};
    ret.items = itensSefipRetorno();
    ret.values = codigosSefipRetorno();
    FieldDescription obs{QStringLiteral("OBS"), QStringLiteral("Obs"), ControlKind::Text};
    for (auto* f : {&mov, &ret, &obs})
        f->group = dados;

    d.fields = {matricula, tipo, inicio, fim, anoIni, mesIni, anoFim, mesFim, ferias, instituto, mov, ret, obs};
    d.focusOnNew = QStringLiteral("MATRICULA");
    d.deleteQuestion = QStringLiteral("Deseja realmente excluir esse registro ?");
    d.deleteTitle = QStringLiteral("Zevor Ozoze - FUNCIONÁRIO");
    d.olderKeys = true;   // Insert runs New only while browsing
    d.width = 760;
    d.height = 680;
    return d;
}

} // namespace leave
