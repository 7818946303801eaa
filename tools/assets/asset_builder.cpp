// Placeholder until the asset builder lands.
int main() { return 1; }
