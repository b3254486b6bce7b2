#include "engine/UpperCaseUuid.h"

#include <QUuid>

QString newUpperCaseUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}
