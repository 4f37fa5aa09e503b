#include <toolkit/io/vy_ParserData.h>
