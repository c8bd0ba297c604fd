#include "registers/NiveisSalariais.h"

namespace registers {

QString validarEventoNivel(db::Transaction& tx, std::int64_t nivel, const db::Value& provento,
                           sys::Currency percentual, std::optional<std::int64_t> idEditado)
{
    const db::Value categoria = provento.isNull()
        ? db::Value()
        : db::scalar(tx, QStringLiteral("SELECT CPROV FROM PROVENTOS WHERE CODIGO = :CODIGO"),
                     {{QStringLiteral("CODIGO"), provento}});
    if (categoria.toString().trimmed() != QLatin1String("CS"))
        return kMsgEventoNivelNaoCS;
    QString sql = QStringLiteral("SELECT COALESCE(SUM(PERCENTUAL),0) PERC FROM EVENTOS_NIV_SAL WHERE CD_NIVSAL = :NIVEL");
    std::vector<std::pair<QString, db::Value>> params{{QStringLiteral("NIVEL"), db::Value(nivel)}};
    if (idEditado) {
        sql += QStringLiteral(" and ID <> :ID");
        params.emplace_back(QStringLiteral("ID"), db::Value(*idEditado));
    }
    const sys::Currency soma = db::scalar(tx, sql, params).toCurrency() + percentual;
    if (soma > sys::Currency::fromUnits(100))
        return kMsgPercentualNivelExcede;
    return {};
}

QString sqlEventosDoNivel()
{
    return QStringLiteral("SELECT ENS.*, P.NOME FROM EVENTOS_NIV_SAL ENS LEFT JOIN PROVENTOS P ON P.CODIGO = "
                          "ENS.CD_PROVENTO WHERE ENS.CD_NIVSAL = :NIVEL ORDER BY ENS.ID");
}

RegisterDescription descricaoNiveisSalariais()
{
    RegisterDescription d;
    d.formClass = QStringLiteral("TFrmNiveisSalariais");
    d.caption = QStringLiteral("Níveis Salariais");
    d.nomeform = QStringLiteral("FRMNIVSAL");
    d.pages = {{QStringLiteral("Dados Básicos"), 0, {}},
               {QStringLiteral(" Eventos - Use F2 para pesquisar "), 1, {}}};
    SourceDescription nivel;
    nivel.index = 0;
    nivel.dataset = QStringLiteral("tblNivSal");
    nivel.listSql = QStringLiteral("SELECT * FROM NIVEL_SALARIO ORDER BY CD_CLASSE,REF");
    nivel.keys = {QStringLiteral("CODIGO")};
    nivel.columns = {{QStringLiteral("CODIGO"), QStringLiteral("Código")},
                     {QStringLiteral("NOME_CLASSE"), QStringLiteral("Classe")},
                     {QStringLiteral("REF"), QStringLiteral("Referência")},
                     {QStringLiteral("SALARIO"), QStringLiteral("Salário")}};
    nivel.page = QStringLiteral("Dados Básicos");
    // A level without salary is refused by the post itself (the application's message).
    nivel.rereadAfterInsert = true;
    SourceDescription eventos;
    eventos.index = 1;
    eventos.dataset = QStringLiteral("tblEventosNivSal");
    eventos.keys = {QStringLiteral("ID")};
    eventos.columns = {{QStringLiteral("CD_PROVENTO"), QStringLiteral("Código")},
                       {QStringLiteral("NOME"), QStringLiteral("Descrição")},
                       {QStringLiteral("PERCENTUAL"), QStringLiteral("Percentual")}};
    eventos.page = QStringLiteral(" Eventos - Use F2 para pesquisar ");
    eventos.rereadAfterInsert = false;    // the form reads the level's rows again itself
    eventos.openOnStart = false;
    d.sources = {nivel, eventos};

    const QString pagNivel = QStringLiteral("Dados Básicos");
    const QString pagEventos = QStringLiteral(" Eventos - Use F2 para pesquisar ");
    FieldDescription codigo{QStringLiteral("CODIGO"), QStringLiteral("Código"), ControlKind::ReadOnly};
    codigo.page = pagNivel;
    FieldDescription ref{QStringLiteral("REF"), QStringLiteral("Referência"), ControlKind::UpperText};
    ref.page = pagNivel;
    FieldDescription salario{QStringLiteral("SALARIO"), QStringLiteral("Salário Base*"), ControlKind::Money};
    salario.page = pagNivel;
    FieldDescription ch{QStringLiteral("CARGA_HORARIA"), QStringLiteral("C. Horária"), ControlKind::Number};
    ch.page = pagNivel;
    FieldDescription cargo{QStringLiteral("CD_CARGO"), QStringLiteral("Cargo (F2 - Pesquisar)"), ControlKind::Code};
    cargo.page = pagNivel;
    cargo.searchList = QStringLiteral("cdsFindCargo");
    cargo.nameSql = QStringLiteral("SELECT NOME FROM CARGOS WHERE CODIGO = :CODIGO");
    FieldDescription classe{QStringLiteral("CD_CLASSE"), QStringLiteral("Classe (F2 - Pesquisar)"), ControlKind::Code};
    classe.page = pagNivel;
    classe.searchList = QStringLiteral("cdsFindClasse");
    classe.nameSql = QStringLiteral("SELECT NOME FROM CLASSES WHERE CODIGO = :CODIGO");
    FieldDescription evento{QStringLiteral("CD_PROVENTO"), QStringLiteral("Código"), ControlKind::Code};
    evento.source = 1;
    evento.page = pagEventos;
    evento.objectName = QStringLiteral("edEvento");
    evento.tabSearch = QStringLiteral("tblProventos");
    evento.nameSql = QStringLiteral("SELECT NOME FROM PROVENTOS WHERE CODIGO = :CODIGO");
    FieldDescription percentual{QStringLiteral("PERCENTUAL"), QStringLiteral("Percentual"), ControlKind::Money};
    percentual.source = 1;
    percentual.page = pagEventos;
    d.fields = {codigo, ref, salario, ch, cargo, classe, evento, percentual};
    d.focusOnNew = QStringLiteral("REF");
    d.askDelete = false;
    d.searchList = QStringLiteral("cdsFindNivSal");
    d.width = 640;
    d.height = 520;
    return d;
}

} // namespace registers
