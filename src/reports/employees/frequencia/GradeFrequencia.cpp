#include "reports/employees/frequencia/GradeFrequencia.h"

#include <QDate>

namespace reports_employees {

namespace grade_impl {

// x followed by blanks up to n characters, never cut.
QString pad(const QString& x, int n)
{
    return x.size() >= n ? x : x + QString(n - x.size(), u' ');
}

QString tracos(int n)
{
    return QString(n, u'_');
}

QString brancos(int n)
{
    return QString(n, u' ');
}

} // namespace grade_impl

QString nomeDiaSemana(int isoDia)
{
    static const QStringList nomes = {QStringLiteral("Segunda"), QStringLiteral("Terça"), QStringLiteral("Quarta"),
                                      QStringLiteral("Quinta"),  QStringLiteral("Sexta"), QStringLiteral("Sábado"),
                                      QStringLiteral("Domingo")};
    return isoDia >= 1 && isoDia <= 7 ? nomes.at(isoDia - 1) : QString();
}

QStringList gradeFrequencia(int ano, int mes, bool turnoUnico, bool feriado, const TabelaFeriados& feriados)
{
    using namespace grade_impl;
    QStringList l;
    const QDate primeiro(ano, mes, 1);
    if (!primeiro.isValid())
        return l;
    const QString bar = QStringLiteral("|");
    l << tracos(88);
    if (turnoUnico) {
        l << bar + pad(QStringLiteral("DIA"), 4) + bar + pad(QStringLiteral("Entrada"), 10) + bar +
                 pad(QStringLiteral("  ASSINATURA"), 29) + bar + pad(QStringLiteral("Saída"), 10) + bar +
                 pad(QStringLiteral("  ASSINATURA"), 29);
        l << bar + tracos(4) + bar + tracos(10) + bar + tracos(29) + bar + tracos(10) + bar + tracos(29);
    } else {
        l << bar + QStringLiteral("D ") + bar + pad(brancos(18) + QStringLiteral("MANHA"), 41) + bar +
                 pad(brancos(20) + QStringLiteral("TARDE"), 41) + bar;
        l << bar + QStringLiteral("I ") + bar + tracos(41) + bar + tracos(41) + bar;
        QString a = bar + QStringLiteral("A ") + bar;
        QString r = bar + QStringLiteral("__") + bar;
        for (int i = 0; i < 4; ++i) {
            a += (i % 2 == 0 ? QStringLiteral("Ent/H") : QStringLiteral("Sai/H")) + bar +
                 pad(QStringLiteral("  ASSINATURA"), 14) + bar;
            r += tracos(5) + bar + tracos(14) + bar;
        }
        l << a << r;
    }
    const int dias = primeiro.daysInMonth();
    for (int d = 1; d <= dias; ++d) {
        const QDate data(ano, mes, d);
        const QString dia = QString::number(d);
        const int iso = data.dayOfWeek();
        const bool fimDeSemana = iso >= 6;
        const std::optional<QString> desc = feriados.descricao(data);
        if (turnoUnico) {
            if (feriado && desc) {
                l << bar + pad(dia, 4) + bar + pad(*desc, 64) + bar;
                l << bar + tracos(4) + bar + tracos(81) + bar;
                continue;
            }
            const QString assinatura = fimDeSemana ? pad(nomeDiaSemana(iso), 29) : brancos(29);
            l << bar + pad(dia, 4) + bar + brancos(10) + bar + assinatura + bar + brancos(10) + bar + assinatura + bar;
            l << bar + tracos(4) + bar + tracos(10) + bar + tracos(29) + bar + tracos(10) + bar + tracos(29) + bar;
        } else {
            QString linha = bar + pad(dia, 2) + bar;
            QString regua = bar + QStringLiteral("__") + bar;
            const QString celula = desc ? pad(*desc, 14) : fimDeSemana ? pad(nomeDiaSemana(iso), 14) : brancos(14);
            for (int i = 0; i < 4; ++i) {
                linha += brancos(5) + bar + celula + bar;
                regua += tracos(5) + bar + tracos(14) + bar;
            }
            l << linha << regua;
        }
    }
    return l;
}

QString codigoNomeFicha(const QString& codigo, const QString& nome)
{
    return codigo.trimmed().rightJustified(7, u'0') + u' ' + nome;
}

QString empregadoFicha(const QString& matricula, const QString& nome)
{
    return grade_impl::pad(matricula.trimmed(), 8) + nome;
}

QString cpfFicha(const QString& cpf)
{
    const QString c = cpf.trimmed();
    return c.mid(0, 3) + u'.' + c.mid(3, 3) + u'.' + c.mid(6, 3) + u'-' + c.mid(9, 2);
}

} // namespace reports_employees
